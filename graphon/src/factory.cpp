// The plug-in's binding: the static factory of plots (interface 320) and LoadApp.
#include "plot2d.h"

#include "interfaces/graphon.h"
#include "interfaces/ixunknown.h"
#include "interfaces/wimsa.h"

#include <QApplication>

namespace graphon {
namespace {

IXUnknown*& libraryRoot()
{
    static IXUnknown* root = nullptr;
    return root;
}

class CPlot2DFactory final : public GraphonFactory {
public:
    IXUnknown* GetInterface(int id) override { return id == GraphonFactory::kInterfaceId ? this : nullptr; }
    int Release() override { return 1; }

    Graphon* CreateInRect(int mode, QWidget* parent, const PlotRect* rect) override
    {
        if (rect == nullptr) return CreateFill(mode, parent);
        return CreateAt(mode, parent, rect->left, rect->top, rect->right, rect->bottom);
    }

    Graphon* CreateAt(int mode, QWidget* parent, int left, int top, int right, int bottom) override
    {
        CPlot2D* plot = make(mode, parent);
        if (plot != nullptr) plot->MoveTo(left, top, right, bottom);
        return plot;
    }

    Graphon* CreateFill(int mode, QWidget* parent) override
    {
        CPlot2D* plot = make(mode, parent);
        if (plot != nullptr) plot->followParent();
        return plot;
    }

private:
    static CPlot2D* make(int mode, QWidget* parent)
    {
        // A window needs a parent and a running widget application.
        if (parent == nullptr || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
        return new CPlot2D(mode, parent, libraryRoot());
    }
};

CPlot2DFactory& factory()
{
    static CPlot2DFactory f;
    return f;
}

} // namespace
} // namespace graphon

SITAVO_EXPORT int LoadApp(IXUnknown* root, int /*requestedId*/)
{
    if (root == nullptr) return -1;
    graphon::libraryRoot() = root;
    auto* manager = static_cast<IXInterMan*>(root->GetInterface(IXInterMan::kInterfaceId));
    if (manager == nullptr) return -1;
    manager->RegisterInterface(GraphonFactory::kInterfaceId, &graphon::factory());
    manager->SetModuleName(WimsaFactory::kInterfaceId, "wimsa.dll");
    manager->Release();
    return 0;
}
