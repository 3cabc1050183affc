// The world-map picker as a plug-in: LoadApp registers ImplGlobera under
// interface id 522; its pick operation shows the map dialog modally over the
// application's active window.
#include "map_dialog.h"

#include "interfaces/globera.h"
#include "interfaces/interface_ids.h"

#include "platform/folders.h"
#include "platform/qt_dialog.h"
#include "platform/user_data_file.h"

#include <QApplication>

namespace globera {
namespace {

/// The map picture shipped in the program folder.
constexpr const char* kMapPicture = "Bitmaps/World1.bmp";
/// The per-user data sub-folder of the suite.
constexpr const char* kUserSubFolder = "Korvex/Sitavo";

class ImplGlobera final : public Globera {
public:
    IXUnknown* GetInterface(int /*id*/) override { return nullptr; }
    int Release() override { return 0; }

    bool PickPosition(double& latitudeDeg, double& longitudeDeg, std::string& name) override
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
        const std::string cities = platform::userDataFile("cities.dat", kUserSubFolder).path;
        MapDialog dialog(QApplication::activeWindow(), MapPosition{latitudeDeg, longitudeDeg}, cities,
                         platform::programFolder() + kMapPicture);
        if (platform::execDialog(dialog) != QDialog::Accepted) return false;
        latitudeDeg = dialog.picked().latitudeDeg;
        longitudeDeg = dialog.picked().longitudeDeg;
        name = dialog.pickedName();
        return true;
    }
};

ImplGlobera& picker()
{
    static ImplGlobera instance;
    return instance;
}

} // namespace
} // namespace globera

SITAVO_EXPORT int LoadApp(IXUnknown* root, int /*requestedId*/)
{
    if (root == nullptr) return -1;
    auto* manager = static_cast<IXInterMan*>(root->GetInterface(ixid::kInterMan));
    if (manager == nullptr) return -1;
    manager->RegisterInterface(ixid::kGlobera, &globera::picker());
    manager->Release();
    return 0;
}
