#!/usr/bin/env python3
"""Writes the small observation files of the scanner's tests (run from this folder).

rinex2_events.obs   RINEX 2.11, five epochs at 30 s from 2020-06-03 00:00:00 GPS:
                    G01 tracked throughout, G02 lost after the third epoch, R27
                    (slot 64) with a gap and an L2 outage; loss-of-lock bits and
                    an anti-spoofing bit; a cycle-slip record, a header event that
                    moves the position, and a second header with fewer types.
rinex3_mixed.rnx    RINEX 3.04, GPS/GLONASS/Galileo/BeiDou with their own types,
                    lines longer than 100 characters, an event and a GLONASS-only
                    L2 outage.
"""


def label(text, name):
    return f"{text:<60}{name}\n"


def field(value, lli=" ", ssi=" "):
    if value is None:
        return " " * 16
    return f"{value:14.3f}{lli}{ssi}"


def rinex2_epoch(t, flag, sats, clock=""):
    y, mo, d, h, mi, s = t
    head = f" {y % 100:02d} {mo:2d} {d:2d} {h:2d} {mi:2d}{s:11.7f}  {flag:1d}{len(sats):3d}"
    ids = "".join(sats)
    lines = [head + ids[:36] + clock]
    for k in range(36, len(ids), 36):
        lines.append(" " * 32 + ids[k:k + 36])
    return "\n".join(lines) + "\n"


def rinex2_obs(fields):
    out = ""
    for k in range(0, len(fields), 5):
        out += "".join(fields[k:k + 5]).rstrip() + "\n"
    return out


def write_rinex2():
    h = ""
    h += label("     2.11           OBSERVATION DATA    M (MIXED)", "RINEX VERSION / TYPE")
    h += label("make_fixtures.py    sitavo tests        20200603 000000 UTC", "PGM / RUN BY / DATE")
    h += label("TEST", "MARKER NAME")
    h += label("TEST-1", "MARKER NUMBER")
    h += label("12345               TESTRECEIVER        1.0", "REC # / TYPE / VERS")
    h += label("  4201575.0000   189864.0000  4779121.0000", "APPROX POSITION XYZ")
    h += label("        1.5000        0.0000        0.0000", "ANTENNA: DELTA H/E/N")
    h += label("     5    C1    L1    L2    P2    S1", "# / TYPES OF OBSERV")
    h += label("    30.000", "INTERVAL")
    h += label("  2020     6     3     0     0    0.0000000     GPS", "TIME OF FIRST OBS")
    h += label("", "END OF HEADER")

    def full(c, lli1=" ", lli2=" ", l2=True):
        return rinex2_obs([field(c), field(c * 5.25, lli1, "7"),
                           field(c * 4.09, lli2, "6") if l2 else field(None),
                           field(c + 3.0) if l2 else field(None), field(45.0)])

    t = lambda mi, s: (2020, 6, 3, 0, mi, s)
    d = ""
    d += rinex2_epoch(t(0, 0.0), 0, ["G01", "R27", "G02"])
    d += full(20000000.0) + full(21000000.0) + full(22000000.0)
    d += rinex2_epoch(t(0, 30.0), 0, ["G01", "R27", "G02"])
    d += full(20000100.0) + full(21000100.0, l2=False) + full(22000100.0, lli1="1")
    d += rinex2_epoch(t(1, 0.0), 0, ["G01", "G02"])
    d += full(20000200.0, lli2="4") + full(22000200.0)
    d += rinex2_epoch(t(1, 0.0), 6, ["G02"])
    d += rinex2_obs([field(None), field(1.0), field(None), field(None), field(None)])
    d += " " * 28 + "4  2\n"
    d += label("  4201576.0000   189865.0000  4779122.0000", "APPROX POSITION XYZ")
    d += label("POSITION CORRECTED", "COMMENT")
    d += rinex2_epoch(t(1, 30.0), 0, ["G01", "R27"])
    d += full(20000300.0) + full(21000300.0)
    d += label("     2.11           OBSERVATION DATA    M (MIXED)", "RINEX VERSION / TYPE")
    d += label("TEST", "MARKER NAME")
    d += label("  4201576.0000   189865.0000  4779122.0000", "APPROX POSITION XYZ")
    d += label("     2    C1    L1", "# / TYPES OF OBSERV")
    d += label("", "END OF HEADER")
    d += rinex2_epoch(t(2, 0.0), 0, ["G01", "R27"])
    d += rinex2_obs([field(20000400.0), field(20000400.0 * 5.25)])
    d += rinex2_obs([field(21000400.0), field(21000400.0 * 5.25)])
    with open("rinex2_events.obs", "w") as f:
        f.write(h + d)


def rinex3_epoch(t, flag, count):
    y, mo, d, h, mi, sec = t
    return f"> {y:4d} {mo:02d} {d:02d} {h:02d} {mi:02d}{sec:11.7f}  {flag:1d}{count:3d}\n"


def write_rinex3():
    h = ""
    h += label("     3.04           OBSERVATION DATA    M: MIXED", "RINEX VERSION / TYPE")
    h += label("make_fixtures.py    sitavo tests        20210101 000000 UTC", "PGM / RUN BY / DATE")
    h += label("MIX3", "MARKER NAME")
    h += label("  4027894.0000   307045.0000  4919475.0000", "APPROX POSITION XYZ")
    h += label("        0.0000        0.0000        0.0000", "ANTENNA: DELTA H/E/N")
    h += label("G   14 C1C L1C D1C S1C C2W L2W D2W S2W C5Q L5Q D5Q S5Q C1W", "SYS / # / OBS TYPES")
    h += label("       L1W", "SYS / # / OBS TYPES")
    h += label("R    4 C1C L1C C2P L2P", "SYS / # / OBS TYPES")
    h += label("E    6 C1C L1C C5Q L5Q C7Q L7Q", "SYS / # / OBS TYPES")
    h += label("C    4 C2I L2I C6I L6I", "SYS / # / OBS TYPES")
    h += label("    30.000", "INTERVAL")
    h += label("  2021     1     1     0     0    0.0000000     GPS", "TIME OF FIRST OBS")
    h += label("", "END OF HEADER")

    def gps(c, l2=True):
        v = [c, c * 5.25, -1200.0, 48.0, c + 2, c * 4.09, -900.0, 40.0, c + 1, c * 3.92, -850.0, 50.0, c + 2, c * 5.25]
        if not l2:
            v[4] = v[5] = None
        return "G05" + "".join(field(x) for x in v) + "\n"

    def glo(c, l2=True):
        v = [c, c * 5.3, c + 3 if l2 else None, c * 4.1 if l2 else None]
        return "R10" + "".join(field(x) for x in v).rstrip() + "\n"

    gal = lambda c: "E11" + "".join(field(x) for x in [c, c * 5.25, c + 1, c * 3.92, c + 2, c * 4.02]) + "\n"
    bds = lambda c: "C20" + "".join(field(x) for x in [c, c * 5.2, None, None]).rstrip() + "\n"
    t = lambda mi, sec: (2021, 1, 1, 0, mi, sec)
    d = ""
    d += rinex3_epoch(t(0, 0.0), 0, 4) + gps(20e6) + glo(21e6) + gal(22e6) + bds(23e6)
    d += rinex3_epoch(t(0, 30.0), 2, 1) + label("ANTENNA STARTS MOVING", "COMMENT")
    d += rinex3_epoch(t(0, 30.0), 0, 4) + gps(20.0001e6, l2=False) + glo(21.0001e6, l2=False) + gal(22.0001e6) + bds(23.0001e6)
    d += rinex3_epoch(t(0, 30.0), 6, 1) + "G05" + field(None) + field(1.0) + "\n"
    d += rinex3_epoch(t(1, 0.0), 1, 4) + gps(20.0002e6) + glo(21.0002e6) + gal(22.0002e6) + bds(23.0002e6)
    with open("rinex3_mixed.rnx", "w") as f:
        f.write(h + d)


if __name__ == "__main__":
    write_rinex2()
    write_rinex3()
