// The interpreter host plug-in: DllGenTIM, the plug-in entry, the Quillon
// factory with its named macros, and the library's interpreter access (IXTIM)
// on a local copy of the report viewer's interface manager.
#include "tim.h"

#include "interfaces/file_provider.h"
#include "interfaces/interpreter.h"
#include "interfaces/report_viewer_modules.h"
#include "kernova/inter_man.h"
#include "kernova/module_cache.h"
#include "platform/folders.h"

#ifdef QUILLON_WITH_EDITOR
#include "editor_windows.h"
#endif

#include <cstring>
#include <string>
#include <vector>

namespace quillon {
namespace {

/// The running program's path as seen from its program folder (the folder a
/// test may have given the process), so that the interpreter's EXEDIR is that folder.
std::string programPath()
{
    return platform::programPathInProgramFolder("folium");
}

/// The library's interpreter access: one interpreter, made on first demand
/// with the program path, released when the library is unloaded.
class MyTim final : public IXTIM {
public:
    ~MyTim()
    {
        if (held_ != nullptr) held_->release();
    }
    IXUnknown* GetInterface(int id) override;
    int Release() override { return 0; }
    INTERPRETER* interpreter() override
    {
        if (held_ == nullptr) {
            std::string path = programPath();
            const char* argv[] = {path.c_str(), nullptr};
            held_ = TIM::create(1, argv, nullptr, nullptr);
        }
        return held_;
    }

private:
    TIM* held_ = nullptr;
};

struct MacroEntry {
    std::string name;
    std::string script;
};

class QuillonFactory final : public Quillon {
public:
    IXUnknown* GetInterface(int id) override { return id == kInterfaceId ? this : nullptr; }
    int Release() override { return 1; }
    // The parent data is the host's interpreter access (an IXTIM*, such as the
    // report document), or null for the library's own interpreter. Without a
    // running QApplication no window can be made and the callers receive null.
    IXEdWnd* createEditor(void* parentData) override;
    IXEdWnd* createOrdanicEditor(void* parentData) override;

    int addMacro(const char* name, const char* script) override
    {
        if (name == nullptr || script == nullptr) return -1;
        macros_.push_back({name, script});
        return 0;
    }
    int runMacro(const char* name) override;
    int removeMacros(const char* name) override
    {
        if (name == nullptr) return 0;
        std::size_t before = macros_.size();
        std::erase_if(macros_, [name](const MacroEntry& m) { return m.name == name; });
        return static_cast<int>(before - macros_.size());
    }
    IXTIM* tim() override;

private:
    std::vector<MacroEntry> macros_;
#ifdef QUILLON_WITH_EDITOR
    EditorWindows editors_;
    IXEdWnd* makeEditor(EditorKind kind, void* parentData);
#endif
};

/// The library's own components: a root and a manager that knows the report
/// viewer's libraries, with the interpreter access (120) and the factory
/// (360) registered.
struct Local {
    Local()
    {
        CInterMan::ModuleTable table;
        for (const ReportViewerModule& m : kReportViewerModules) table[m.id] = m.library;
        manager.PresetModuleNames(table);
        manager.RegisterInterface(IXTIM::kInterfaceId, &tim);
        manager.RegisterInterface(Quillon::kInterfaceId, &factory);
    }
    MyTim tim;
    QuillonFactory factory;
    kernova::ModuleCache cache;
    CInterMan manager{&root, cache};
    CLocalUnk root{&manager};
};

Local& local()
{
    static Local components;
    return components;
}

IXUnknown* MyTim::GetInterface(int id)
{
    return local().root.GetInterface(id);
}

IXTIM* QuillonFactory::tim()
{
    return &local().tim;
}

#ifdef QUILLON_WITH_EDITOR
IXEdWnd* QuillonFactory::makeEditor(EditorKind kind, void* parentData)
{
    return editors_.create(kind, static_cast<IXTIM*>(parentData), &local().tim,
                           [this](const std::string& name) { return runMacro(name.c_str()); });
}
IXEdWnd* QuillonFactory::createEditor(void* parentData)
{
    return makeEditor(EditorKind::Internal, parentData);
}
IXEdWnd* QuillonFactory::createOrdanicEditor(void* parentData)
{
    return makeEditor(EditorKind::Ordanic, parentData);
}
#else
IXEdWnd* QuillonFactory::createEditor(void*)
{
    return nullptr;
}
IXEdWnd* QuillonFactory::createOrdanicEditor(void*)
{
    return nullptr;
}
#endif

int QuillonFactory::runMacro(const char* name)
{
    if (name == nullptr) return -1;
    // Copy first: a macro may add or remove macros while it runs.
    std::vector<MacroEntry> entries;
    for (const MacroEntry& m : macros_)
        if (m.name == name) entries.push_back(m);
    if (entries.empty()) return -1;
    INTERPRETER* interp = local().tim.interpreter();
    if (interp == nullptr) return 1;
    int code = 0;
    for (const MacroEntry& m : entries) {
        code = interp->eval(m.script.c_str());
        if (code != 0) break;
    }
#ifdef QUILLON_WITH_EDITOR
    editors_.refreshAll(); // an open editor shows what the macro changed
#endif
    return code;
}

} // namespace
} // namespace quillon

// The one operation of FileProvider that the library implements; defining it
// here exports the class's virtual table with the library.
FileProvider::~FileProvider() = default;

SITAVO_EXPORT int DllGenTIM(INTERPRETER** out, int withProgramPath, const char* const* argv,
                            TimOutputCallback output, TimErrorCallback error)
{
    if (out == nullptr) return 0;
    *out = quillon::TIM::create(withProgramPath, argv, output, error);
    return *out != nullptr ? 1 : 0;
}

SITAVO_EXPORT int LoadApp(IXUnknown* root, int /*requestedId*/)
{
    if (root == nullptr) return -1;
    auto* manager = static_cast<IXInterMan*>(root->GetInterface(IXInterMan::kInterfaceId));
    if (manager == nullptr) return -1;
    manager->RegisterInterface(Quillon::kInterfaceId, &quillon::local().factory);
    manager->Release();
    return 0;
}
