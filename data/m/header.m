# ------------------------------------------------------------------------
# header.m - page template of the Sitavo report scripts
#
# Sourced right after std.m and before anything is put on the first page:
# the style sheet of the report (it must be the first item of the first
# page to apply to every page), the page geometry that std.m uses to split
# long tables over pages, and the fixed wording of the pages.
#
# The geometry is given in millimetres of a printed page (portrait; A4 or
# US Letter, the shorter, with the page margins and the page footer taken
# off); the style sheet below is written with the same measures.
# ------------------------------------------------------------------------

namespace eval ::repstd {
    variable capacity 232.0
    variable frameHeight 10.8
    variable titleHeight 13.3
    variable continuedHeight 8.6
    variable rowHeight 6.0
    variable infoRowHeight 6.9
    variable extraLineHeight 4.4
    variable legendHeight 6.0
    variable headHeight 6.8
    variable eleAziHeadHeight 5.5
    variable eleAziRowHeight 8.0
    variable tableGap 5.0
    variable infoChars 62
    variable cellChars 56

    variable continuedWord "suite"
    variable missingValue "\u2014"
    variable criticalLegend "Lignes en rouge : GDOP au-dessus de la limite critique (%s)"
    variable eleAziLegend "Par satellite : élévation (en haut) et azimut (en bas), en degrés"
}

/htmlstyle {
html { background: #e6eaf0; }
body {
  margin: 6mm auto; padding: 9mm 12mm 7mm; max-width: 186mm; min-height: 250mm;
  background: #ffffff; color: #1c2633;
  font-family: "Liberation Sans", "DejaVu Sans", Arial, Helvetica, sans-serif;
  font-size: 9.5pt; line-height: 1.3;
  box-shadow: 0 1px 5px rgba(20, 35, 60, 0.22);
}
@page { margin: 10mm 12mm; }
@media print {
  html { background: #ffffff; }
  body { margin: 0; padding: 0; max-width: none; min-height: 0; box-shadow: none; }
}
.sv-frame {
  display: flex; justify-content: space-between; align-items: baseline;
  border-bottom: 2px solid #2b4c7e; padding-bottom: 1.8mm; margin-bottom: 5mm;
  font-size: 7.5pt; color: #5b6b7f;
}
.sv-frame .sv-product {
  font-weight: bold; color: #2b4c7e; letter-spacing: 0.14em; text-transform: uppercase;
}
.sv-title { margin: 0 0 5mm; }
.sv-title .sv-kicker {
  font-size: 8.5pt; color: #5b6b7f; letter-spacing: 0.1em; text-transform: uppercase;
}
.sv-title h1 { margin: 0.8mm 0 0; font-size: 18pt; font-weight: bold; color: #14233a; }
.sv-continued { margin: 0 0 3.5mm; font-size: 11pt; font-weight: bold; color: #14233a; }
.sv-continued span { font-weight: normal; color: #5b6b7f; }

table.sv-info {
  width: 100%; border-collapse: collapse; margin: 0 0 6mm;
  border-top: 1px solid #c8d2df; border-bottom: 1px solid #c8d2df;
}
table.sv-info th {
  width: 32%; padding: 1.1mm 4mm 1.1mm 2mm; text-align: left; vertical-align: top;
  font-weight: normal; color: #4d5d72; background: #f3f6fa;
  border-bottom: 1px solid #e1e7ef;
}
table.sv-info td {
  padding: 1.1mm 2mm; color: #14233a; border-bottom: 1px solid #e1e7ef;
  word-spacing: 0.12em;
}
table.sv-info td.sv-none { color: #8a96a6; font-style: italic; }

table.sv-grid {
  width: 100%; border-collapse: collapse; margin: 0 0 5mm;
  font-size: 8.5pt; font-variant-numeric: tabular-nums;
}
table.sv-grid th {
  padding: 1.3mm 2mm; text-align: right; font-weight: bold;
  color: #ffffff; background: #2b4c7e; border: 1px solid #2b4c7e;
}
table.sv-grid td {
  padding: 0.9mm 2mm; text-align: right; border-bottom: 1px solid #e1e7ef; white-space: nowrap;
}
table.sv-grid tbody tr:nth-child(even) td { background: #f4f7fb; }
table.sv-grid .sv-left { text-align: left; }
table.sv-grid td.sv-na { color: #9aa5b3; text-align: center; }
table.sv-grid tbody tr.sv-critical td {
  background: #fbe3e1; color: #b3261e; font-weight: bold;
  border-bottom-color: #f0b8b3;
}
table.sv-grid tbody tr.sv-critical td:first-child { box-shadow: inset 3px 0 0 #d93025; }
table.sv-auto td:last-child { white-space: normal; word-spacing: 0.15em; }

table.sv-eleazi { table-layout: fixed; }
table.sv-eleazi col.sv-time { width: 13mm; }
table.sv-eleazi th, table.sv-eleazi td { padding: 0.6mm 0.4mm; text-align: center; }
table.sv-eleazi tr.sv-head th { background: #2b4c7e; }
table.sv-eleazi tbody + tbody tr.sv-head th { border-top: 2px solid #ffffff; }
table.sv-eleazi td.sv-time { font-weight: bold; color: #14233a; }
table.sv-eleazi td span { display: block; line-height: 1.15; }
table.sv-eleazi td .sv-el { font-weight: bold; color: #14233a; }
table.sv-eleazi td .sv-az { font-size: 85%; color: #6b7a8d; }
table.sv-eleazi.sv-dense { font-size: 7pt; }
table.sv-eleazi.sv-dense th { padding: 0.8mm 0.1mm; }
table.sv-eleazi th.sv-long { font-size: 70%; line-height: 1.1; overflow-wrap: anywhere; }

.sv-legend { margin: -3mm 0 5mm; font-size: 7.5pt; color: #5b6b7f; }
.sv-swatch {
  display: inline-block; width: 3mm; height: 3mm; margin-right: 1.5mm; vertical-align: -0.4mm;
  background: #fbe3e1; box-shadow: inset 3px 0 0 #d93025; border: 1px solid #f0b8b3;
}
hr { border: 0; border-top: 1px solid #c8d2df; }
font > table td { font-size: 7.5pt; color: #5b6b7f; }
font > table td a { color: #2b4c7e; text-decoration: none; }
}
