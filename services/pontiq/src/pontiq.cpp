// The station database service as a plug-in: LoadApp registers the Pontiq
// interface (id 520); the stations live in the SQLite file "stations.sqlite"
// of the user data folder, opened on first use.
#include "station_database.h"

#include "interfaces/interface_ids.h"
#include "interfaces/ixunknown.h"
#include "interfaces/pontiq.h"

#include "platform/folders.h"
#include "platform/message_box.h"

#include <memory>
#include <string>

namespace pontiq {
namespace {

// Joined to the data folder by databasePath().
constexpr const char* kDatabaseFile = "stations.sqlite";
constexpr const char* kCaption = "Stations";

// A single static instance through service(); Release deletes nothing and returns 0.
class PontiqService final : public Pontiq {
public:
    // Answers only for its own id, so a request for any other interface gets null.
    IXUnknown* GetInterface(int id) override { return id == kInterfaceId ? this : nullptr; }
    int Release() override { return 0; }

    // Each query goes through ready(), which opens the database on first use and otherwise answers
    // null or 0 while it is closed.
    StationRecord* CurrentStation() override { return ready() ? db_->current() : nullptr; }
    int StationCount() override { return ready() ? db_->count() : 0; }
    const char* LastError() override { return lastError_.c_str(); }
    // Does not open the database, so a caller can ask before Initialise and get 0.
    int IsReady() override { return db_ != nullptr && db_->isOpen() ? 1 : 0; }

    int SaveCurrent() override
    {
        if (!ready()) return 0;
        return changed(db_->saveCurrent());
    }
    int AddStation(const StationRecord* record) override
    {
        if (record == nullptr || !ready()) return 0;
        return changed(db_->add(*record));
    }
    int DeleteStation(const StationRecord* record) override
    {
        if (record == nullptr || !ready()) return 0;
        return changed(db_->remove(*record));
    }
    const char* DatabasePath() override
    {
        // path_ keeps the text alive, so the returned pointer stays valid until the next call.
        path_ = databasePath();
        return path_.c_str();
    }
    const char* FirstStationName() override { return ready() ? db_->first() : nullptr; }
    const char* NextStationName() override { return ready() ? db_->next() : nullptr; }
    StationRecord* SelectStation(const std::string& name, int makeCurrent) override
    {
        return ready() ? db_->select(name, makeCurrent != 0) : nullptr;
    }
    int IsDefaultStation(const char* name) override
    {
        return name != nullptr && ready() && db_->isDefault(name) ? 1 : 0;
    }
    int Initialise() override
    {
        // When not ready, opens the database again, replacing db_, and a failure shows its message
        // again.
        if (IsReady() != 0) return 1;
        return openDatabase() ? 1 : 0;
    }

private:
    static std::string databasePath()
    {
        return platform::applicationDataFolder() + "Korvex/Sitavo/" + kDatabaseFile;
    }

    /// Opens the database on the first use; a database that could not be opened
    /// is tried again only through Initialise.
    bool ready()
    {
        // After a failed open, db_ stays set but closed, so later calls neither retry nor repeat
        // the message.
        if (db_ == nullptr) openDatabase();
        return db_ != nullptr && db_->isOpen();
    }

    bool openDatabase()
    {
        const std::string path = databasePath();
        db_ = std::make_unique<StationDatabase>(path);
        std::string reason;
        if (!platform::makeDirectories(platform::applicationDataFolder() + "Korvex/Sitavo/", &reason) ||
            !db_->open()) {
            // The folder error from makeDirectories comes first; otherwise the database's own
            // reason is used.
            if (reason.empty()) reason = db_->lastError();
            lastError_ = path + ": " + reason;
            platform::messageBox("Impossible d'ouvrir la base de stations\n" + path + "\n\n" + reason +
                                     "\n\nAucune station n'est disponible.",
                                 kCaption, platform::Buttons::Ok, platform::Icon::Error);
            return false;
        }
        lastError_.clear();
        return true;
    }

    /// The result of a change; a failure to write the file is shown.
    int changed(bool ok)
    {
        if (ok) {
            lastError_.clear();
            return 1;
        }
        // Only failures of the file get a message box; a refused request, such as a duplicate
        // name, only sets LastError.
        lastError_ = db_->lastError();
        if (db_->storageError())
            platform::messageBox("Erreur d'écriture dans la base de stations\n" + db_->path() + "\n\n" + lastError_,
                                 kCaption, platform::Buttons::Ok, platform::Icon::Error);
        return 0;
    }

    std::unique_ptr<StationDatabase> db_;
    std::string lastError_;
    std::string path_;
};

PontiqService& service()
{
    static PontiqService instance;
    return instance;
}

} // namespace
} // namespace pontiq

SITAVO_EXPORT int LoadApp(IXUnknown* root, int /*requestedId*/)
{
    if (root == nullptr) return -1;
    // Fails with −1 when there is no root or no interface manager; the manager is released once
    // the service is registered.
    auto* manager = static_cast<IXInterMan*>(root->GetInterface(ixid::kInterMan));
    if (manager == nullptr) return -1;
    manager->RegisterInterface(ixid::kPontiq, &pontiq::service());
    manager->Release();
    return 0;
}
