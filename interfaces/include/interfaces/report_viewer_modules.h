#pragma once
// The interface ids whose providing libraries the report viewer's manager
// (and the interpreter host's copy of it) knows from the start. The HTML
// generator records tabulon (id 355) itself.
#include "interfaces/interface_ids.h"

struct ReportViewerModule {
    int id;
    const char* library;
};

inline constexpr ReportViewerModule kReportViewerModules[] = {
    {ixid::kQuillon, "quillon.dll"},
    {ixid::kWebloomFactory, "webloom.dll"},
    {ixid::kHeraldoFactory, "heraldo.dll"},
    {ixid::kCompression, "compello.dll"},
    {ixid::kInterpreterFactory, "tessaly.dll"},
    {ixid::kCharvane, "charvane.dll"},
};
