#pragma once
// Interface ids of the component model: the id, not a name, identifies an
// interface. A host hands out these ids; a library registers the ids it
// provides, and a consumer records the provider's file name beforehand.

namespace ixid {
inline constexpr int kRoot = 99;                ///< root IXUnknown of the host (built in)
inline constexpr int kMsg = 100;                ///< IXMsg, the host's message output
inline constexpr int kCompression = 101;        ///< compression component (compello)
inline constexpr int kInterMan = 102;           ///< IXInterMan of the host (built in)
inline constexpr int kNotify = 103;             ///< host's notification object (null in the main program)
inline constexpr int kTim = 120;                ///< IXTIM, access to a script interpreter
inline constexpr int kInterpreterFactory = 123; ///< interpreter factory (bound to DllGenTIM)
inline constexpr int kHeraldoFactory = 138;     ///< HeraldoFactory (heraldo)
inline constexpr int kGraphonFactory = 320;     ///< GraphonFactory (graphon)
inline constexpr int kTabulonFactory = 355;     ///< TabulonFactory (tabulon)
inline constexpr int kWebloomFactory = 356;     ///< WebloomFactory (webloom)
inline constexpr int kQuillon = 360;            ///< Quillon factory (quillon)
inline constexpr int kReportSettingsSheet = 361; ///< ReportSettingsSheet of the report viewer
inline constexpr int kTimeZone = 374;           ///< IXTZ time-zone interface, consumed by graphon
inline constexpr int kCharvane = 379;           ///< Charvane, character-set service
inline constexpr int kObservationScanner = 406; ///< observation scanner factory (sondrel)
inline constexpr int kPontiq = 520;             ///< Pontiq station database service
inline constexpr int kGlobera = 522;            ///< Globera world-map picker
inline constexpr int kWindowMessage = 523;      ///< window-message service (wimsa)
inline constexpr int kWindowMessage2 = 524;     ///< second window-message interface (wimsa)
inline constexpr int kTimeZoneService = 525;    ///< time-zone service (horaza)

/// Lowest and highest id of the main program's fixed tables.
inline constexpr int kFirstTableId = 0;
inline constexpr int kLastTableId = 1023;
} // namespace ixid
