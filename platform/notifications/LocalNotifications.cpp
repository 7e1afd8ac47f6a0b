/*
 * Keeps a list of notifications with delivery times, mirrored in a JSON file, and hands over those
 * whose time has come. The constructor loads the file into m_pending; Schedule, SetReschedule,
 * CancelAll and DeliverDue change that list and write the whole file back through Save. Nothing
 * here runs a timer, so entries wait until someone calls DeliverDue with a time. The command at
 * the end works on the process-wide instance, listing the entries or delivering the due ones.
 */
#include "platform/notifications/LocalNotifications.h"

#include "engine/core/Debug.h"
#include "engine/serialize/JsonMapping.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <optional>
#include <ctime>
#include <iostream>

namespace platform {

namespace {

using json = nlohmann::json;

// The file holds whole seconds: an entry due 10.9 s after the epoch comes back from it as 10 s, so
// after a reload it can fall due slightly earlier.
int64_t ToSeconds(NotificationClock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

std::string LocalText(NotificationClock::time_point t) {
    std::time_t s = NotificationClock::to_time_t(t);
    std::tm local{};
    localtime_r(&s, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

json ToJson(const ScheduledNotification& n) {
    // nlohmann turns a braced list of pairs that each start with a string into an object, not an
    // array.
    return {{"id", n.id},           {"title", n.title},         {"body", n.body},
            {"channel", n.channel}, {"group", n.group},         {"deliveryTime", ToSeconds(n.deliveryTime)},
            {"smallIcon", n.smallIcon}, {"largeIcon", n.largeIcon}, {"badgeNumber", n.badgeNumber},
            {"reschedule", n.reschedule}};
}

// Members of the wrong kind keep their defaults; an entry without an id or time is dropped.
bool FromJson(const json& j, ScheduledNotification& n) {
    if (!j.is_object()) return false;
    auto integer = [&](const char* key) -> std::optional<int64_t> {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer()) return std::nullopt;
        return it->get<int64_t>();
    };
    auto text = [&](const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const auto id = integer("id");
    const auto when = integer("deliveryTime");
    // The id must be above zero and fit an int, so 0 or 2147483648 drops the entry.
    if (!id || !when || *id <= 0 || *id > INT32_MAX) return false;
    n.id = static_cast<int>(*id);
    n.title = text("title");
    n.body = text("body");
    n.channel = text("channel");
    n.group = text("group");
    n.smallIcon = text("smallIcon");
    n.largeIcon = text("largeIcon");
    n.deliveryTime = NotificationClock::time_point(std::chrono::seconds(*when));
    const auto badge = integer("badgeNumber");
    // A badge out of range falls back to -1: 3 stays 3, while -5 becomes -1.
    n.badgeNumber = badge && *badge >= -1 && *badge <= INT32_MAX ? static_cast<int>(*badge) : -1;
    auto reschedule = j.find("reschedule");
    n.reschedule = reschedule != j.end() && reschedule->is_boolean() && reschedule->get<bool>();
    return true;
}

// Returning the static by reference lets Instance fill it and ResetInstance empty it.
std::unique_ptr<LocalNotifications>& Slot() {
    static std::unique_ptr<LocalNotifications> service;
    return service;
}

}  // namespace

LocalNotifications::LocalNotifications(std::filesystem::path scheduleFile) : m_file(std::move(scheduleFile)) {
    m_presenter = std::make_unique<DesktopNotificationPresenter>("Saltmarrow");
    Load();
}

LocalNotifications& LocalNotifications::Instance() {
    // The path is taken once, when the service is made, so a data folder chosen later does not
    // move the file of an existing instance.
    if (!Slot()) Slot() = std::make_unique<LocalNotifications>(engine::DataFolder::persistentDataPath() / kScheduleFile);
    return *Slot();
}

void LocalNotifications::ResetInstance() { Slot().reset(); }

// Also serves Reload, so the old entries are cleared first. If the file is missing or unreadable,
// the list stays empty and m_nextId keeps its value.
void LocalNotifications::Load() {
    m_pending.clear();
    std::error_code ec;
    if (!std::filesystem::exists(m_file, ec)) return;
    std::string error;
    auto text = engine::Files::ReadAll(m_file, &error);
    auto parsed = text ? engine::ParseJson(*text, &error, {1u << 20, 8}) : std::nullopt;
    if (!parsed || !parsed->is_object()) {
        engine::Debug::LogWarning("Notifications: unreadable schedule ", m_file.string(), " (", error,
                                  "); it is set aside and a new one started");
        engine::Files::SetAside(m_file, "broken");
        return;
    }
    auto next = parsed->find("nextId");
    m_nextId = next != parsed->end() && next->is_number_integer() && next->get<int64_t>() > 0 &&
                       next->get<int64_t>() < INT32_MAX
                   ? next->get<int>()
                   : 1;
    if (auto list = parsed->find("pending"); list != parsed->end() && list->is_array())
        for (const json& item : *list) {
            ScheduledNotification n;
            if (FromJson(item, n)) {
                m_pending.push_back(n);
                // Keeps new ids clear of loaded ones: with a stored nextId of 4 and a pending id
                // of 9, the counter becomes 10.
                m_nextId = std::max(m_nextId, n.id + 1);
            }
        }
}

void LocalNotifications::Reload() { Load(); }

// Writes the complete state, including m_nextId, so that ids of delivered or cancelled entries are
// not given out again after a restart. A failed write is only logged; the change in memory stands.
void LocalNotifications::Save() {
    json list = json::array();
    for (const auto& n : m_pending) list.push_back(ToJson(n));
    std::string error;
    if (!engine::Files::ReplaceAtomically(m_file, json{{"nextId", m_nextId}, {"pending", list}}.dump(2), &error))
        engine::Debug::LogWarning("Notifications: cannot save the schedule: ", error);
}

void LocalNotifications::InitializeChannels(std::vector<NotificationChannel> channels) {
    m_channels = std::move(channels);
}

int LocalNotifications::Schedule(ScheduledNotification notification) {
    // An id set by the caller is overwritten.
    notification.id = m_nextId++;
    m_pending.push_back(notification);
    // A stable sort keeps entries with the same delivery time in the order they were scheduled.
    std::stable_sort(m_pending.begin(), m_pending.end(),
                     [](const auto& a, const auto& b) { return a.deliveryTime < b.deliveryTime; });
    Save();
    return notification.id;
}

// Returns false, without writing the file, when no pending entry has this id; a delivered entry
// has already left the list.
bool LocalNotifications::SetReschedule(int id, bool reschedule) {
    for (auto& n : m_pending)
        if (n.id == id) {
            n.reschedule = reschedule;
            Save();
            return true;
        }
    return false;
}

void LocalNotifications::CancelAll() {
    if (m_pending.empty()) return;
    m_pending.clear();
    Save();
}

std::vector<ScheduledNotification> LocalNotifications::Pending() const { return m_pending; }

std::vector<ScheduledNotification> LocalNotifications::DeliverDue(NotificationClock::time_point now) {
    std::vector<ScheduledNotification> due;
    // The whole list is checked, so the result does not rest on its order. With entries at 10, 20
    // and 30 and now at 20, the first two move to due, because the bound is inclusive. erase
    // returns the following entry, so that branch must not advance the iterator again.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->deliveryTime <= now) {
            due.push_back(*it);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    if (due.empty()) return due;
    // Saved before showing: if the process ends during the loop below, entries already taken out
    // of the file are not shown again at the next start.
    Save();
    for (const auto& n : due) {
        std::string error;
        // Without a presenter, or when it refuses, the entry still counts as delivered: its text
        // goes to the log and it is not put back.
        const bool shown = m_presenter && m_presenter->Show(n, error);
        std::string line = "Notification " + std::string(shown ? "shown" : "due") + " [" +
                           (n.channel.empty() ? std::string("app") : n.channel) + "] " + n.title + ": " + n.body +
                           " (at " + LocalText(n.deliveryTime) + ")";
        if (!shown) line += "; no desktop notification service: " + error;
        m_deliveryLog.push_back(line);
        engine::Debug::Log(line);
    }
    return due;
}

int RunNotificationsCommand(int argc, char** argv) {
    bool fireDue = false;
    int i = 1;
    // argv[1] may be the subcommand's own name or already its first option.
    if (i < argc && std::string(argv[i]) == "notifications") ++i;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fire-due") {
            fireDue = true;
        } else if (arg == "--data-dir" && i + 1 < argc && *argv[i + 1]) {
            // A missing or empty DIR does not get here; it falls through to the unknown-argument
            // branch and exit code 2.
            engine::DataFolder::SetDataDir(argv[++i]);
        } else if (arg == "--help" || arg == "-h") {
            std::cout << "usage: saltmarrow notifications [--fire-due] [--data-dir DIR]\n"
                         "Lists the game's scheduled local notifications; --fire-due shows those now due.\n";
            return 0;
        } else {
            std::cerr << "saltmarrow notifications: unknown argument \"" << arg << "\"\n";
            return 2;
        }
    }
    // Made only after the arguments are read, because a new instance takes its file path from the
    // data folder that --data-dir sets.
    LocalNotifications& service = LocalNotifications::Instance();
    if (fireDue) {
        const auto shown = service.DeliverDue(NotificationClock::now());
        for (const std::string& line : service.deliveryLog()) std::cout << line << "\n";
        if (shown.empty()) std::cout << "No notification is due.\n";
        return 0;
    }
    const auto pending = service.Pending();
    if (pending.empty()) std::cout << "No notification is scheduled.\n";
    for (const auto& n : pending)
        std::cout << n.id << "\t" << LocalText(n.deliveryTime) << "\t" << (n.channel.empty() ? "app" : n.channel) << "\t"
                  << n.title << ": " << n.body << "\n";
    return 0;
}

}  // namespace platform
