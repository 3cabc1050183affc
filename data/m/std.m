# ------------------------------------------------------------------------
# std.m - macro library of the Sitavo report scripts
#
# The report scripts use these commands besides those of the report
# library: /pageframe, /title, the station block (/tabbedSet, /tabbedsmall,
# /tabbed), the automatic tables (/taborientleft, /autotab, /autoset,
# /tabmarknextred, /autoend) and the tab tables (/tabinit, /taboffset, /tab,
# /tabset, /tabmark, /tabpagebreak). They lay the report out as HTML: a page
# frame on every page, a title, tables with a header row, long tables split
# over pages with their header row repeated. Every text that goes into the
# HTML is escaped here.
#
# The page template (header.m) sets the style sheet, the page geometry and
# the fixed wording; this file only defines procedures and resets its state,
# so that it can be sourced again on every run of a report.
# ------------------------------------------------------------------------

namespace eval ::repstd {
    # Page geometry [mm of printed page]; header.m sets the real values.
    variable capacity 245.0     ;# height available for the report on one page
    variable frameHeight 10.8   ;# the page frame at the top of every page
    variable titleHeight 13.3   ;# the title block
    variable continuedHeight 8.6 ;# "(suite)" line at the top of a following page
    variable rowHeight 6.0      ;# a table row of one line
    variable infoRowHeight 6.9  ;# a row of the station block of one line
    variable extraLineHeight 4.4 ;# each further line of a row
    variable legendHeight 6.0   ;# a legend line below a table
    variable headHeight 6.8     ;# a header row
    variable eleAziHeadHeight 5.5 ;# a header row of the elevation table
    variable eleAziRowHeight 8.0 ;# a row of elevations over azimuths
    variable tableGap 5.0       ;# space below a table
    variable infoChars 62       ;# characters per line in the value column of the station block
    variable cellChars 56       ;# characters per line in a wide table cell

    # Wording of the page template.
    variable continuedWord "suite"
    variable missingValue "\u2014"
    variable criticalLegend "GDOP au-dessus de la limite critique (%s)"
    variable eleAziLegend ""
}

# Text -> HTML text.
proc ::repstd::esc {text} {
    return [string map {& &amp; < &lt; > &gt; \" &quot;} $text]
}

# Forgets everything of a previous run (called when this file is sourced).
proc ::repstd::reset {} {
    variable used 0.0
    variable framed 0
    variable frameProduct ""
    variable frameLegal ""
    variable titleText ""
    variable finished 0
    # station block
    variable infoOpen 0
    variable infoRows {}
    # automatic table
    variable autoOpen 0
    variable autoHead {}
    variable autoRows {}
    variable autoHeight 0.0
    variable autoRed 0
    variable autoEmitted 0
    variable nextRed 0
    variable leftColumns
    array unset leftColumns
    array set leftColumns {}
    # tab table
    variable tabOpen 0
    variable tabStops {}
    variable tabColumns 0
    variable flushFrom 0
    variable lastBreak 0
    variable chunkRows 0.0
    variable headerRow -1
    variable cells
    variable marked
    variable red
    array unset cells
    array unset marked
    array unset red
    array set cells {}
    array set marked {}
    array set red {}
}

# ---- pages ---------------------------------------------------------------

# Height still free on the current page [mm].
proc ::repstd::room {} {
    variable capacity
    variable used
    return [expr {$capacity - $used}]
}

# Puts HTML on the current page and counts its height.
proc ::repstd::emit {html height} {
    variable used
    /html $html
    set used [expr {$used + $height}]
}

# The page frame: the product and its legal notice above a rule.
proc ::repstd::frame {} {
    variable framed
    variable frameProduct
    variable frameLegal
    variable frameHeight
    if {$framed || ($frameProduct eq "" && $frameLegal eq "")} return
    set framed 1
    emit "<div class=\"sv-frame\"><span class=\"sv-product\">[esc $frameProduct]</span><span class=\"sv-legal\">[esc $frameLegal]</span></div>\n" $frameHeight
}

# A new page: frame and, once the report has a title, a continuation line.
proc ::repstd::newPage {} {
    variable used
    variable framed
    variable titleText
    variable continuedWord
    variable continuedHeight
    /page
    set used 0.0
    set framed 0
    frame
    if {$titleText ne ""} {
        emit "<div class=\"sv-continued\">[esc $titleText] <span>([esc $continuedWord])</span></div>\n" $continuedHeight
    }
}

# Makes sure that `height` mm fit on the page, starting a new one if not
# (never on a page that holds nothing but its frame and title).
proc ::repstd::reserve {height} {
    variable used
    variable frameHeight
    variable titleHeight
    if {$height > [room] && $used > $frameHeight + $titleHeight + 0.1} {
        newPage
    }
}

# Lines a text takes at `chars` characters per line.
proc ::repstd::lines {text chars} {
    set n [string length $text]
    if {$n <= $chars} { return 1 }
    return [expr {($n + $chars - 1) / $chars}]
}

# ---- frame and title -----------------------------------------------------

proc /pageframe {args} {
    set text [join $args " "]
    set cut [string first " / " $text]
    if {$cut < 0} {
        set ::repstd::frameProduct $text
        set ::repstd::frameLegal ""
    } else {
        set ::repstd::frameProduct [string range $text 0 [expr {$cut - 1}]]
        set ::repstd::frameLegal [string range $text [expr {$cut + 3}] end]
    }
    set ::repstd::framed 0
    ::repstd::frame
}

proc /title {args} {
    set text [join $args " "]
    # A heading for the report's title and contents; the page shows the
    # title block below instead of the heading line.
    /reptitle 1 $text -10
    set cut [string first ": " $text]
    if {$cut < 0} {
        set kicker ""
        set main $text
    } else {
        set kicker [string range $text 0 [expr {$cut - 1}]]
        set main [string range $text [expr {$cut + 2}] end]
    }
    set html "<div class=\"sv-title\">"
    # The product is named by the page frame already.
    if {$kicker ne "" && $kicker ne $::repstd::frameProduct} { append html "<div class=\"sv-kicker\">[::repstd::esc $kicker]</div>" }
    append html "<h1>[::repstd::esc $main]</h1></div>\n"
    # Following pages name the report again, without the product.
    set ::repstd::titleText $main
    ::repstd::emit $html $::repstd::titleHeight
}

# ---- station block: a table of labels and values -------------------------

proc /tabbedSet {args} {
    set ::repstd::infoOpen 1
    set ::repstd::infoRows {}
}

proc /tabbedsmall {label value args} {
    if {!$::repstd::infoOpen} { /tabbedSet }
    # The writer passes the value through its formatting once: "%%" is "%".
    set value [string trim [string map {%% %} $value]]
    lappend ::repstd::infoRows [list [string trim $label] $value]
}

proc /tabbed {args} {
    ::repstd::flushInfo
}

proc ::repstd::flushInfo {} {
    variable infoOpen
    variable infoRows
    variable infoChars
    variable infoRowHeight
    variable extraLineHeight
    variable tableGap
    if {!$infoOpen} return
    set infoOpen 0
    if {[llength $infoRows] == 0} return
    set height $tableGap
    set html "<table class=\"sv-info\">\n"
    foreach row $infoRows {
        lassign $row label value
        set height [expr {$height + $infoRowHeight + $extraLineHeight * ([lines $value $infoChars] - 1)}]
        if {$value eq "- aucun -" || $value eq ""} {
            set cell "<td class=\"sv-none\">[esc $value]</td>"
        } else {
            set cell "<td>[esc $value]</td>"
        }
        append html "<tr><th>[esc $label]</th>$cell</tr>\n"
    }
    append html "</table>\n"
    reserve $height
    emit $html $height
    set infoRows {}
}

# ---- automatic tables: a header row, then one row per /autoset -----------

proc /taborientleft {column args} {
    set ::repstd::leftColumns($column) 1
}

proc /autotab {args} {
    ::repstd::flushAuto
    set ::repstd::autoOpen 1
    set ::repstd::autoHead $args
    set ::repstd::autoRows {}
    set ::repstd::autoHeight 0.0
    set ::repstd::autoRed 0
    set ::repstd::autoEmitted 0
}

proc /tabmarknextred {args} {
    set ::repstd::nextRed 1
    if {$::repstd::tabOpen && [info exists ::tl]} { set ::repstd::red($::tl) 1 }
}

# Class attribute of column `column`: left-aligned columns and missing values.
proc ::repstd::cellClass {column value} {
    variable leftColumns
    set classes {}
    if {[info exists leftColumns($column)]} { lappend classes sv-left }
    if {$value eq ""} { lappend classes sv-na }
    if {[llength $classes] == 0} { return "" }
    return " class=\"[join $classes]\""
}

proc /autoset {args} {
    if {!$::repstd::autoOpen} { /autotab }
    set cells ""
    set longest 1
    set column 0
    foreach value $args {
        # Values come padded for fixed-width text ("  1.52 -   1.80"): one blank between words.
        set value [regsub -all {\s+} [string trim $value] " "]
        set lines [::repstd::lines $value $::repstd::cellChars]
        if {$lines > $longest} { set longest $lines }
        # (no expr here: it would give "0.90" back as 0.9)
        set shown $value
        if {$value eq ""} { set shown $::repstd::missingValue }
        append cells "<td[::repstd::cellClass $column $value]>[::repstd::esc $shown]</td>"
        incr column
    }
    set height [expr {$::repstd::rowHeight + $::repstd::extraLineHeight * ($longest - 1)}]
    set critical $::repstd::nextRed
    set ::repstd::nextRed 0
    # The row must fit below the rows already waiting, with the header row.
    set need [expr {$::repstd::headHeight + $::repstd::tableGap + $::repstd::autoHeight + $height}]
    if {$need > [::repstd::room]} {
        if {[llength $::repstd::autoRows] > 0} {
            ::repstd::flushAuto
            ::repstd::newPage
        } else {
            ::repstd::reserve $need
        }
    }
    if {$critical} {
        lappend ::repstd::autoRows "<tr class=\"sv-critical\">$cells</tr>\n"
        set ::repstd::autoRed 1
    } else {
        lappend ::repstd::autoRows "<tr>$cells</tr>\n"
    }
    set ::repstd::autoHeight [expr {$::repstd::autoHeight + $height}]
}

proc /autoend {args} {
    ::repstd::flushAuto
    set ::repstd::autoOpen 0
    array unset ::repstd::leftColumns
}

# Puts the waiting rows of the automatic table on the page, under its header row.
proc ::repstd::flushAuto {} {
    variable autoOpen
    variable autoHead
    variable autoRows
    variable autoHeight
    variable autoRed
    variable autoEmitted
    variable headHeight
    variable tableGap
    variable legendHeight
    variable criticalLegend
    if {!$autoOpen} return
    # A table without rows still shows its header once.
    if {[llength $autoRows] == 0 && $autoEmitted} return
    set html "<table class=\"sv-grid sv-auto\">\n<thead><tr>"
    set column 0
    foreach word $autoHead {
        append html "<th[cellClass $column x]>[esc $word]</th>"
        incr column
    }
    append html "</tr></thead>\n<tbody>\n[join $autoRows {}]</tbody>\n</table>\n"
    set height [expr {$headHeight + $autoHeight + $tableGap}]
    if {$autoRed && [info exists ::DOPLIMIT]} {
        set limit [format %.1f $::DOPLIMIT]
        append html "<p class=\"sv-legend\"><span class=\"sv-swatch\"></span>[esc [format $criticalLegend $limit]]</p>\n"
        set height [expr {$height + $legendHeight}]
    }
    emit $html $height
    set autoRows {}
    set autoHeight 0.0
    set autoRed 0
    set autoEmitted 1
}

# ---- tab tables: cells by column and row, header rows marked ---------------

proc /tabinit {args} {
    ::repstd::flushTab
    set ::repstd::tabOpen 1
    set ::repstd::tabStops {}
    set ::repstd::tabColumns 0
    set ::repstd::flushFrom 0
    set ::repstd::lastBreak 0
    set ::repstd::chunkRows 0.0
    set ::repstd::headerRow -1
    array unset ::repstd::cells
    array unset ::repstd::marked
    array unset ::repstd::red
}

# Offsets of the text inside its cell: the HTML cells place their text themselves.
proc /taboffset {args} {}

proc /tab {x args} {
    if {!$::repstd::tabOpen} { /tabinit }
    lappend ::repstd::tabStops $x
    set ::repstd::tabColumns [expr {[llength $::repstd::tabStops] + 0}]
}

proc /tabset {column row text} {
    if {!$::repstd::tabOpen} { /tabinit }
    set ::repstd::cells($row,$column) $text
    if {$column + 1 > $::repstd::tabColumns} { set ::repstd::tabColumns [expr {$column + 1}] }
}

proc /tabmark {row args} {
    set ::repstd::marked($row) 1
}

# Height of the rows first .. last-1 alone.
proc ::repstd::rowsHeight {first last} {
    variable marked
    variable eleAziHeadHeight
    variable eleAziRowHeight
    set h 0.0
    for {set r $first} {$r < $last} {incr r} {
        if {[info exists marked($r)]} {
            set h [expr {$h + $eleAziHeadHeight}]
        } else {
            set h [expr {$h + $eleAziRowHeight}]
        }
    }
    return $h
}

# What a table of rows starting at `first` needs besides its rows: the gap,
# the legend and a repeated header row when `first` is no header row itself.
proc ::repstd::tabOverhead {first} {
    variable marked
    variable headerRow
    variable eleAziHeadHeight
    variable tableGap
    variable eleAziLegend
    variable legendHeight
    set h $tableGap
    if {$eleAziLegend ne ""} { set h [expr {$h + $legendHeight}] }
    if {![info exists marked($first)] && $headerRow >= 0} { set h [expr {$h + $eleAziHeadHeight}] }
    return $h
}

# Height of a table of the rows first .. last-1.
proc ::repstd::tabHeight {first last} {
    return [expr {[tabOverhead $first] + [rowsHeight $first $last]}]
}

# A permitted page break before the rows that follow: the rows of the epoch
# just finished either still fit on this page or the page is closed before
# them. The height of the rows waiting since the last table is kept as they
# come (chunkRows: rows flushFrom .. lastBreak-1).
proc /tabpagebreak {args} {
    if {!$::repstd::tabOpen || ![info exists ::tl]} return
    set end $::tl
    set first $::repstd::flushFrom
    set last $::repstd::lastBreak
    if {$end > $last} {
        set new [::repstd::rowsHeight $last $end]
        set total [expr {[::repstd::tabOverhead $first] + $::repstd::chunkRows + $new}]
        if {$total > [::repstd::room] && $last > $first} {
            ::repstd::emitTab $first $last
            ::repstd::newPage
            set ::repstd::chunkRows $new
        } else {
            if {$total > [::repstd::room]} { ::repstd::reserve $total }
            set ::repstd::chunkRows [expr {$::repstd::chunkRows + $new}]
        }
    }
    set ::repstd::lastBreak $end
}

# One header row of the tab table.
proc ::repstd::tabHeaderRow {row} {
    variable cells
    variable tabColumns
    set html "<tr class=\"sv-head\">"
    for {set c 0} {$c < $tabColumns} {incr c} {
        set text ""
        if {[info exists cells($row,$c)]} { set text $cells($row,$c) }
        # Names longer than a column (SBAS satellites) are set smaller and
        # may wrap, so that they do not run into their neighbours.
        set long [expr {$c > 0 && [string length $text] > 4 ? " class=\"sv-long\"" : ""}]
        append html "<th$long>[esc $text]</th>"
    }
    return "$html</tr>\n"
}

# Puts the rows first .. last-1 on the page as one table.
proc ::repstd::emitTab {first last} {
    variable cells
    variable marked
    variable red
    variable tabColumns
    variable headerRow
    variable flushFrom
    variable eleAziLegend
    if {$last <= $first} return
    set height [tabHeight $first $last]
    set dense [expr {$tabColumns > 24 ? " sv-dense" : ""}]
    set html "<table class=\"sv-grid sv-eleazi$dense\">\n<colgroup><col class=\"sv-time\">"
    append html [string repeat "<col>" [expr {max(0, $tabColumns - 1)}]]
    append html "</colgroup>\n"
    set open 0
    if {![info exists marked($first)] && $headerRow >= 0} {
        append html "<tbody>\n[tabHeaderRow $headerRow]"
        set open 1
    }
    for {set r $first} {$r < $last} {incr r} {
        if {[info exists marked($r)]} {
            if {$open} { append html "</tbody>\n" }
            append html "<tbody>\n[tabHeaderRow $r]"
            set open 1
            set headerRow $r
            continue
        }
        if {!$open} {
            append html "<tbody>\n"
            set open 1
        }
        append html [expr {[info exists red($r)] ? "<tr class=\"sv-critical\">" : "<tr>"}]
        # A cell of elevation and azimuth ("45 123") shows both numbers one
        # above the other; any other text is shown as it is. The cells of a
        # data row are not needed once written (header rows are kept: they
        # may be repeated). This loop runs for every cell of long tables:
        # scan rather than regexp, and no procedure call per cell.
        for {set c 0} {$c < $tabColumns} {incr c} {
            if {[info exists cells($r,$c)]} {
                set text $cells($r,$c)
                unset cells($r,$c)
            } else {
                set text ""
            }
            if {$c == 0} {
                append html "<td class=\"sv-time\">[esc [string trim $text]]</td>"
            } elseif {[scan $text " %d %d %s" elevation azimuth rest] == 2} {
                append html "<td><span class=\"sv-el\">$elevation</span><span class=\"sv-az\">$azimuth</span></td>"
            } else {
                append html "<td>[esc [string trim $text]]</td>"
            }
        }
        append html "</tr>\n"
    }
    if {$open} { append html "</tbody>\n" }
    append html "</table>\n"
    if {$eleAziLegend ne ""} {
        append html "<p class=\"sv-legend\">[esc $eleAziLegend]</p>\n"
    }
    emit $html $height
    set flushFrom $last
}

# Puts the rest of the tab table on the page(s).
proc ::repstd::flushTab {} {
    variable tabOpen
    variable flushFrom
    variable lastBreak
    if {!$tabOpen} return
    set end [expr {[info exists ::tl] ? $::tl : $flushFrom}]
    if {$end > $flushFrom && [tabHeight $flushFrom $end] > [room] && $lastBreak > $flushFrom && $lastBreak < $end} {
        emitTab $flushFrom $lastBreak
        newPage
    }
    emitTab $flushFrom $end
    set tabOpen 0
}

# ---- end of the report -----------------------------------------------------

# Everything still waiting goes on the pages before the report ends.
proc ::repstd::finish {} {
    variable finished
    if {$finished} return
    set finished 1
    flushInfo
    flushAuto
    set ::repstd::autoOpen 0
    flushTab
}

# "/end" of the report library ends the report; the tables waiting here are
# put on the pages first. The library's command is kept under another name
# (again after the library installed it anew in this interpreter).
if {[info procs /end] eq "" && [info commands /end] ne ""} {
    if {[info commands ::repstd::endReport] ne ""} { rename ::repstd::endReport {} }
    rename /end ::repstd::endReport
}
proc /end {args} {
    ::repstd::finish
    if {[info commands ::repstd::endReport] ne ""} {
        ::repstd::endReport {*}$args
    }
}

::repstd::reset
