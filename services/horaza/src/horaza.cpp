// The time-zone service as a plug-in: LoadApp registers the Horaza interface
// (id 525) over the rules of the system's time-zone database.
#include "zone_dialog.h"
#include "zone_rules.h"

#include "interfaces/horaza.h"
#include "interfaces/interface_ids.h"
#include "interfaces/ixunknown.h"

#include "platform/message_box.h"
#include "platform/qt_dialog.h"

#include <QApplication>

#include <cmath>
#include <ctime>

namespace horaza {
namespace {

class HorazaService final : public Horaza {
public:
    // Answers only for its own interface id; every other id gets null.
    IXUnknown* GetInterface(int id) override { return id == kInterfaceId ? this : nullptr; }
    // Nothing is freed: the object lives in service()'s static, so the count stays 0.
    int Release() override { return 0; }

    // Returns 1 and writes all three outputs only when the dialog is accepted with a zone
    // selected; on every 0 path the outputs are untouched.
    int SelectTimeZone(QWidget* parent, double& standardOffsetH, int& summer, std::string& name) override
    {
        ZoneRules& rules = ZoneRules::instance();
        // An unreadable database is reported to the user, and no dialog is shown.
        if (!rules.available()) {
            platform::messageBox(rules.error(), "Fuseau horaire", platform::Buttons::Ok, platform::Icon::Error);
            return 0;
        }
        // Without a QApplication (for instance, a core-only application) no widget can be built,
        // so this returns 0.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return 0;
        ZoneDialog dialog(parent, rules, referenceClockTime());
        // Hours become rounded seconds: 5.5 h gives 19800.
        dialog.preset(static_cast<std::int32_t>(std::lround(standardOffsetH * 3600.0)), summer, name);
        if (platform::execDialog(dialog) != QDialog::Accepted || dialog.zoneName().empty()) return 0;
        // The selected zone's standard offset in hours: -18000 s gives -5.0.
        standardOffsetH = dialog.standardOffsetS() / 3600.0;
        summer = dialog.summer();
        name = dialog.zoneName();
        return 1;
    }

    int ZoneNameForOffset(double standardOffsetH, std::string& name) override
    {
        ZoneRules& rules = ZoneRules::instance();
        const double offsetS = standardOffsetH * 3600.0;
        // Non-finite offsets, or offsets beyond a day, give an empty name and so 0. Otherwise the
        // reference clock time minus the offset approximates the UTC instant: for +1 h, clock
        // minus 3600.
        name = std::isfinite(offsetS) && std::fabs(offsetS) <= 86400.0
                   ? rules.zoneForStandardOffset(static_cast<std::int32_t>(std::lround(offsetS)),
                                                 referenceClockTime() - offsetS)
                   : std::string();
        return name.empty() ? 0 : 1;
    }

    int ZoneStateAtClock(const std::string& name, double clockTime, ZoneState& state) override
    {
        const std::optional<ZoneState> s = ZoneRules::instance().stateAtClock(name, clockTime);
        if (!s) return 0;
        state = *s;
        return 1;
    }

    int NextZoneChange(const std::string& name, double fromUtc, double toUtc, ZoneChange& change) override
    {
        const std::optional<ZoneChange> c = ZoneRules::instance().nextChange(name, fromUtc, toUtc);
        if (!c) return 0;
        change = *c;
        return 1;
    }

    // Any value is stored; zero, negative or non-finite values make referenceClockTime fall back
    // to today.
    void SetReferenceClockTime(double clockTime) override { reference_ = clockTime; }

private:
    /// The reference day of the dialog: the one set, else today (UTC).
    double referenceClockTime() const
    {
        if (std::isfinite(reference_) && reference_ > 0) return reference_;
        // Unix seconds minus kUnixToEpochS give seconds since 1980-01-06.
        return static_cast<double>(std::time(nullptr) - kUnixToEpochS);
    }

    // Zero means unset.
    double reference_ = 0;
};

HorazaService& service()
{
    // One instance per process; LoadApp registers this same object.
    static HorazaService instance;
    return instance;
}

} // namespace
} // namespace horaza

SITAVO_EXPORT int LoadApp(IXUnknown* root, int /*requestedId*/)
{
    // Both a null root and a missing manager make loading fail with -1.
    if (root == nullptr) return -1;
    auto* manager = static_cast<IXInterMan*>(root->GetInterface(ixid::kInterMan));
    if (manager == nullptr) return -1;
    manager->RegisterInterface(ixid::kTimeZoneService, &horaza::service());
    // The service pointer stays valid after the manager is released, because it points to a
    // static.
    manager->Release();
    return 0;
}
