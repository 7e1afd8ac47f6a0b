/*
 * Turns a stream of JSON events into catalogue records with a small state machine. The level says
 * which object or list is open, the slot says which member the next value belongs to, and the skip
 * depth counts open brackets inside an unread member. A key sets the slot, a scalar uses it up,
 * and brackets move the level. ReadCatalogue runs the events through a Reader that writes straight
 * into the caller's record; a callback that returns false ends the reading, and the path to the
 * bad member is built from the same state.
 */
#include "sdk/crosspromo/CatalogueReader.h"

#include "engine/core/JsonText.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace Ostrel::Core::CrossPromotion {

namespace {

// 4u << 20 is 4,194,304 bytes. The records themselves nest five deep (catalogue, games, game,
// promoted list, promoted game), so 16 leaves room for unread members with deeper values.
constexpr size_t kMaxCatalogueBytes = 4u << 20;
constexpr int kMaxCatalogueDepth = 16;

// Where the next value goes.
enum class Slot {
    // No member is waiting for a value: the state at the start and after a value or a closing
    // bracket.
    None,
    Skip,  // a member nobody reads
    HostingUrl,
    IconsPath,
    Games,
    AppIdInternal,
    Name,
    Description,
    PlayStoreBundle,
    AppStoreBundle,
    AppStoreID,
    IconAssetPath,
    IconName,
    AdvertiseOnlyFirstGameAndroid,
    AdvertiseOnlyFirstGameiOS,
    ShowDirectlyFromWidgetAndroid,
    ShowDirectlyFromWidgetiOS,
    WidgetRefreshRate,
    IconUrl,
    VideoIconUrl,
    InterstitialUrl,
    VideoInterstitialUrl,
    AdvertisedGamesAndroid,
    AdvertisedGamesiOS,
    Format,
    GameName,
};

struct Member {
    std::string_view name;
    Slot slot;
};

// The tables are read in both directions: Find turns a key into a slot, and NameOf turns a slot
// back into the name for an error. A new member needs a slot, a row here and a case in Scalar, and
// one in WrongKind too unless it is text.
constexpr Member kCatalogueMembers[] = {
    {"HostingUrl", Slot::HostingUrl}, {"IconsPath", Slot::IconsPath}, {"Games", Slot::Games}};
constexpr Member kGameMembers[] = {
    {"AppIdInternal", Slot::AppIdInternal},
    {"Name", Slot::Name},
    {"Description", Slot::Description},
    {"PlayStoreBundle", Slot::PlayStoreBundle},
    {"AppStoreBundle", Slot::AppStoreBundle},
    {"AppStoreID", Slot::AppStoreID},
    {"IconAssetPath", Slot::IconAssetPath},
    {"IconName", Slot::IconName},
    {"AdvertiseOnlyFirstGameAndroid", Slot::AdvertiseOnlyFirstGameAndroid},
    {"AdvertiseOnlyFirstGameiOS", Slot::AdvertiseOnlyFirstGameiOS},
    {"ShowDirectlyFromWidgetAndroid", Slot::ShowDirectlyFromWidgetAndroid},
    {"ShowDirectlyFromWidgetiOS", Slot::ShowDirectlyFromWidgetiOS},
    {"WidgetRefreshRate", Slot::WidgetRefreshRate},
    {"IconUrl", Slot::IconUrl},
    {"VideoIconUrl", Slot::VideoIconUrl},
    {"InterstitialUrl", Slot::InterstitialUrl},
    {"VideoInterstitialUrl", Slot::VideoInterstitialUrl},
    {"AdvertisedGamesAndroid", Slot::AdvertisedGamesAndroid},
    {"AdvertisedGamesiOS", Slot::AdvertisedGamesiOS},
};
constexpr Member kAdvertisementMembers[] = {{"format", Slot::Format}, {"gameName", Slot::GameName}};

// Names match exactly, case included. An unknown key becomes Skip rather than an error, so a
// catalogue with extra members still loads.
template <size_t N>
Slot Find(const Member (&members)[N], std::string_view key) {
    for (const Member& m : members)
        if (m.name == key) return m.slot;
    return Slot::Skip;
}

template <size_t N>
std::string_view NameOf(const Member (&members)[N], Slot slot) {
    for (const Member& m : members)
        if (m.slot == slot) return m.name;
    // An empty name means the slot belongs to another table.
    return {};
}

// The kinds as the records' own readers name them.
enum class Kind { Null, Object, Array, String, Boolean, Integer, Unsigned, Number };

const char* KindName(Kind k) {
    switch (k) {
    case Kind::Null: return "null";
    case Kind::Object: return "an object";
    case Kind::Array: return "an array";
    case Kind::String: return "a string";
    case Kind::Boolean: return "a boolean";
    case Kind::Integer:
    case Kind::Unsigned: return "an integer";
    case Kind::Number: return "a number";
    }
    return "something else";
}

// One scalar, with the field that matches its kind filled. The callbacks below fill it by
// position, so the order of the fields must not change. The text pointer refers to the parser's
// own string and is good just for the duration of the callback, which is why Text copies it.
struct Value {
    Kind kind = Kind::Null;
    bool boolean = false;
    int64_t integer = 0;
    uint64_t unsignedInteger = 0;
    double number = 0;
    std::string* text = nullptr;
};

// Where the reader stands: inside the catalogue, its list of games, a game, a
// list of promoted games, one promoted game.
enum class Level { Root, Catalogue, GameList, Game, AdList, Ad, Done };

class Reader final : public engine::JsonEvents {
public:
    explicit Reader(GameCollectionFile& file) : m_file(file) {}

    const std::string& error() const { return m_error; }

    bool null() override { return Scalar({Kind::Null}); }
    bool boolean(bool v) override { return Scalar({Kind::Boolean, v}); }
    // The parser reports a negative whole number here and zero or a positive one as unsigned, so
    // both kinds have to be handled wherever an integer is taken.
    bool number_integer(number_integer_t v) override { return Scalar({Kind::Integer, false, v}); }
    bool number_unsigned(number_unsigned_t v) override { return Scalar({Kind::Unsigned, false, 0, v}); }
    bool number_float(number_float_t v, const string_t&) override { return Scalar({Kind::Number, false, 0, 0, v}); }
    bool string(string_t& v) override { return Scalar({Kind::String, false, 0, 0, 0, &v}); }
    bool binary(binary_t&) override { return Fail("binary data in the catalogue"); }

    bool key(string_t& k) override {
        // Keys inside an unread value are passed over with it; a nested "Name" must not be taken
        // for the game's.
        if (m_skipDepth > 0) return true;
        switch (m_level) {
        case Level::Catalogue: m_slot = Find(kCatalogueMembers, k); break;
        case Level::Game: m_slot = Find(kGameMembers, k); break;
        case Level::Ad: m_slot = Find(kAdvertisementMembers, k); break;
        default: m_slot = Slot::Skip; break;
        }
        return true;
    }

    bool start_object(std::size_t) override {
        if (Skipping()) return true;
        switch (m_level) {
        case Level::Root: m_level = Level::Catalogue; return true;
        case Level::GameList:
            // The record is appended with its defaults before its members arrive, so CurrentGame
            // can simply be the last one.
            m_file.Games.emplace_back();
            m_level = Level::Game;
            m_slot = Slot::None;
            return true;
        case Level::AdList:
            CurrentList().emplace_back();
            m_level = Level::Ad;
            m_slot = Slot::None;
            return true;
        default: return WrongKind(Kind::Object);
        }
    }

    bool start_array(std::size_t) override {
        if (Skipping()) return true;
        if (m_level == Level::Root) return Fail("The catalogue is not a JSON object");
        if (m_level == Level::Catalogue && m_slot == Slot::Games) {
            // A repeated "Games" member replaces the earlier list instead of adding to it.
            m_file.Games.clear();
            m_level = Level::GameList;
            return true;
        }
        if (m_level == Level::Game && (m_slot == Slot::AdvertisedGamesAndroid || m_slot == Slot::AdvertisedGamesiOS)) {
            // The list is remembered apart from the slot, because the keys of the promoted games
            // overwrite the slot.
            m_list = m_slot;
            CurrentList().clear();
            // An empty array sets the flag too, which keeps an empty list distinct from a missing
            // one.
            Has(m_list) = true;
            m_level = Level::AdList;
            return true;
        }
        return WrongKind(Kind::Array);
    }

    // The level alone tells what is being closed, so objects and arrays share End.
    bool end_object() override { return End(); }
    bool end_array() override { return End(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;  // the limits' wrapper keeps the parser's reason
    }

private:
    // A value nobody reads, or a nested one inside it, is passed over.
    bool Skipping() {
        // For an unread member holding {"a": [1]} the depth goes 1, 2, 1, 0; the key and the
        // number are ignored meanwhile, and normal reading resumes at 0.
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        if (m_slot == Slot::Skip && (m_level == Level::Catalogue || m_level == Level::Game || m_level == Level::Ad)) {
            m_skipDepth = 1;
            return true;
        }
        return false;
    }

    bool End() {
        if (m_skipDepth > 0) {
            if (--m_skipDepth == 0) m_slot = Slot::None;
            return true;
        }
        switch (m_level) {
        case Level::Catalogue: m_level = Level::Done; break;
        case Level::GameList: m_level = Level::Catalogue; break;
        case Level::Game: m_level = Level::GameList; break;
        case Level::AdList: m_level = Level::Game; break;
        case Level::Ad: m_level = Level::AdList; break;
        default: break;
        }
        m_slot = Slot::None;
        return true;
    }

    // Valid from Level::Game inward, where start_object has already appended a record.
    Game& CurrentGame() { return m_file.Games.back(); }
    // m_list has to name the wanted list before this is called, as start_array and the null case
    // in Scalar make sure.
    std::vector<Advertisement>& CurrentList() {
        return m_list == Slot::AdvertisedGamesiOS ? CurrentGame().AdvertisedGamesiOS : CurrentGame().AdvertisedGamesAndroid;
    }
    bool& Has(Slot list) {
        return list == Slot::AdvertisedGamesiOS ? CurrentGame().hasAdvertisedGamesiOS : CurrentGame().hasAdvertisedGamesAndroid;
    }

    bool Scalar(const Value& v) {
        if (m_skipDepth > 0) return true;
        switch (m_level) {
        case Level::Root: return Fail("The catalogue is not a JSON object");
        // Elements of both lists must be objects; even null is refused here.
        case Level::GameList:
        case Level::AdList: return WrongKind(v.kind);
        default: break;
        }
        // The slot is used up before the value is stored, so the handlers get their own copy for
        // the error path.
        const Slot slot = m_slot;
        m_slot = Slot::None;
        switch (slot) {
        case Slot::None:
        case Slot::Skip: return true;
        case Slot::HostingUrl: return Text(v, m_file.HostingUrl, GameCollectionFile::kDefaultHostingUrl, slot);
        // The fallback for null is written out here, so it has to equal the record's own default
        // for null and missing to mean the same.
        case Slot::IconsPath: return Text(v, m_file.IconsPath, "icons/", slot);
        case Slot::Games:
            if (v.kind == Kind::Null) {
                m_file.Games.clear();
                return true;
            }
            return Expected("an array", v, slot);
        case Slot::AppIdInternal: return Int32(v, CurrentGame().AppIdInternal, slot);
        case Slot::Name: return Text(v, CurrentGame().Name, "", slot);
        case Slot::Description: return Text(v, CurrentGame().Description, "", slot);
        case Slot::PlayStoreBundle: return Text(v, CurrentGame().PlayStoreBundle, "", slot);
        case Slot::AppStoreBundle: return Text(v, CurrentGame().AppStoreBundle, "", slot);
        case Slot::AppStoreID: return Text(v, CurrentGame().AppStoreID, "", slot);
        case Slot::IconAssetPath: return Text(v, CurrentGame().IconAssetPath, "", slot);
        case Slot::IconName: return Text(v, CurrentGame().IconName, "", slot);
        case Slot::AdvertiseOnlyFirstGameAndroid: return Flag(v, CurrentGame().AdvertiseOnlyFirstGameAndroid, slot);
        case Slot::AdvertiseOnlyFirstGameiOS: return Flag(v, CurrentGame().AdvertiseOnlyFirstGameiOS, slot);
        case Slot::ShowDirectlyFromWidgetAndroid: return Flag(v, CurrentGame().ShowDirectlyFromWidgetAndroid, slot);
        case Slot::ShowDirectlyFromWidgetiOS: return Flag(v, CurrentGame().ShowDirectlyFromWidgetiOS, slot);
        // The fallback comes from a fresh Game, so the default rate is not written down a second
        // time.
        case Slot::WidgetRefreshRate: return Number(v, CurrentGame().WidgetRefreshRate, Game{}.WidgetRefreshRate, slot);
        case Slot::IconUrl: return Text(v, CurrentGame().IconUrl, "", slot);
        case Slot::VideoIconUrl: return Text(v, CurrentGame().VideoIconUrl, "", slot);
        case Slot::InterstitialUrl: return Text(v, CurrentGame().InterstitialUrl, "", slot);
        case Slot::VideoInterstitialUrl: return Text(v, CurrentGame().VideoInterstitialUrl, "", slot);
        case Slot::AdvertisedGamesAndroid:
        case Slot::AdvertisedGamesiOS:
            if (v.kind == Kind::Null) {
                // As if the member were not there at all.
                m_list = slot;
                CurrentList().clear();
                // Clearing the list and the flag also undoes an earlier array under the same name.
                Has(slot) = false;
                return true;
            }
            return Expected("an array", v, slot);
        case Slot::Format:
            // Whole numbers alone are taken: null, text and 1.0 fail with the message below.
            if (v.kind == Kind::Integer || v.kind == Kind::Unsigned) {
                CurrentList().back().format =
                    static_cast<Format>(v.kind == Kind::Integer ? v.integer : static_cast<long long>(v.unsignedInteger));
                return true;
            }
            return Fail(Where(slot) + "expected an enumeration value");
        case Slot::GameName:
            // Inside a promoted game a null name is an empty one.
            if (v.kind == Kind::Null) {
                CurrentList().back().gameName.clear();
                return true;
            }
            return Text(v, CurrentList().back().gameName, "", slot);
        }
        return true;
    }

    // Null members of the catalogue and of a game count as absent: the default stays.
    bool Text(const Value& v, std::string& out, const char* absent, Slot slot) {
        if (v.kind == Kind::String) {
            out = *v.text;
            return true;
        }
        if (v.kind == Kind::Null) {
            // Written out rather than left alone, so a null that repeats a member also wipes the
            // earlier text.
            out = absent;
            return true;
        }
        return Expected("a string", v, slot);
    }

    bool Flag(const Value& v, bool& out, Slot slot) {
        if (v.kind == Kind::Boolean) out = v.boolean;
        else if (v.kind == Kind::Null) out = false;
        else return Expected("a boolean", v, slot);
        return true;
    }

    bool Number(const Value& v, float& out, float absent, Slot slot) {
        switch (v.kind) {
        // A float is exact for whole numbers up to 16,777,216; 16,777,217 is stored as 16,777,216.
        case Kind::Integer: out = static_cast<float>(v.integer); return true;
        case Kind::Unsigned: out = static_cast<float>(v.unsignedInteger); return true;
        case Kind::Number: out = static_cast<float>(v.number); return true;
        case Kind::Null: out = absent; return true;
        default: return Expected("a number", v, slot);
        }
    }

    bool Int32(const Value& v, int32_t& out, Slot slot) {
        constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
        switch (v.kind) {
        case Kind::Integer:
            if (v.integer < lo || v.integer > hi) return Fail(Where(slot) + "integer out of range");
            out = static_cast<int32_t>(v.integer);
            return true;
        case Kind::Unsigned:
            // Compared as unsigned before the cast: 2147483648 is one past the limit and fails
            // here, where casting first could have made it negative.
            if (v.unsignedInteger > static_cast<uint64_t>(hi)) return Fail(Where(slot) + "integer out of range");
            out = static_cast<int32_t>(v.unsignedInteger);
            return true;
        case Kind::Number:
            // A whole value in decimal form passes, so 7.0 gives 7; 7.5 and 3e9 fall through to
            // the wrong-kind message rather than the range one.
            if (std::isfinite(v.number) && v.number == std::floor(v.number) && v.number >= double(lo) && v.number <= double(hi)) {
                out = static_cast<int32_t>(v.number);
                return true;
            }
            break;
        case Kind::Null: out = 0; return true;
        default: break;
        }
        return Expected("an integer", v, slot);
    }

    // Serves brackets in the wrong place and scalars standing directly in a list. The expected
    // kind is looked up from the slot, which start_object and start_array leave untouched on this
    // path; text members share the default case.
    bool WrongKind(Kind found) {
        switch (m_level) {
        case Level::GameList:
        case Level::AdList: return Fail(Where(Slot::None) + "expected an object, found " + KindName(found));
        default: break;
        }
        const Slot slot = m_slot;
        switch (slot) {
        case Slot::Games:
        case Slot::AdvertisedGamesAndroid:
        case Slot::AdvertisedGamesiOS: return Fail(Where(slot) + "expected an array, found " + KindName(found));
        case Slot::AppIdInternal: return Fail(Where(slot) + "expected an integer, found " + KindName(found));
        case Slot::WidgetRefreshRate: return Fail(Where(slot) + "expected a number, found " + KindName(found));
        case Slot::Format: return Fail(Where(slot) + "expected an enumeration value");
        case Slot::AdvertiseOnlyFirstGameAndroid:
        case Slot::AdvertiseOnlyFirstGameiOS:
        case Slot::ShowDirectlyFromWidgetAndroid:
        case Slot::ShowDirectlyFromWidgetiOS: return Fail(Where(slot) + "expected a boolean, found " + KindName(found));
        default: return Fail(Where(slot) + "expected a string, found " + KindName(found));
        }
    }

    bool Expected(const char* what, const Value& v, Slot slot) {
        return Fail(Where(slot) + "expected " + what + ", found " + KindName(v.kind));
    }

    // The path to the member, as the records' readers write it:
    // "member 'Games': [3]: member 'AdvertisedGamesAndroid': [0]: member 'format': ".
    std::string Where(Slot slot) const {
        std::string where;
        const bool inGames = m_level == Level::GameList || m_level == Level::Game || m_level == Level::AdList ||
                             m_level == Level::Ad;
        if (!inGames) return slot == Slot::None ? where : "member '" + std::string(NameOf(kCatalogueMembers, slot)) + "': ";
        // A bad element of the list has not been appended, so its index is the size; inside a game
        // the last record is meant. With two games read, a stray number in the list is [2], while
        // a bad member of the second game is reported under [1].
        const size_t game = m_level == Level::GameList ? m_file.Games.size() : m_file.Games.size() - 1;
        where = "member 'Games': [" + std::to_string(game) + "]: ";
        if (m_level == Level::GameList) return where;
        if (m_level == Level::Game)
            return slot == Slot::None ? where : where + "member '" + std::string(NameOf(kGameMembers, slot)) + "': ";
        where += "member '" + std::string(NameOf(kGameMembers, m_list)) + "': ";
        const size_t index = m_level == Level::AdList ? CurrentListSize() : CurrentListSize() - 1;
        where += "[" + std::to_string(index) + "]: ";
        if (m_level == Level::AdList || slot == Slot::None) return where;
        return where + "member '" + std::string(NameOf(kAdvertisementMembers, slot)) + "': ";
    }

    // Repeats the choice made in CurrentList, because Where is const and cannot call it.
    size_t CurrentListSize() const {
        const Game& g = m_file.Games.back();
        return (m_list == Slot::AdvertisedGamesiOS ? g.AdvertisedGamesiOS : g.AdvertisedGamesAndroid).size();
    }

    // Returns false so that a callback can return it directly and end the parse with the reason
    // kept.
    bool Fail(std::string why) {
        m_error = std::move(why);
        return false;
    }

    GameCollectionFile& m_file;
    Level m_level = Level::Root;
    Slot m_slot = Slot::None;
    Slot m_list = Slot::AdvertisedGamesAndroid;  // the list being filled
    int m_skipDepth = 0;
    std::string m_error;
};

}  // namespace

// Records are written as they are read, so after a failure the file record holds whatever came
// before the bad spot; a caller that needs its old contents should read into a separate record.
// Members absent from the text are not reset, so start from a default record.
bool ReadCatalogue(const std::string& text, GameCollectionFile& file, std::string& error) {
    Reader reader(file);
    std::string why;
    if (engine::ReadJsonEvents(text, reader, &why, {kMaxCatalogueBytes, kMaxCatalogueDepth})) return true;
    // The reader's reason comes first because it names the member; the parser's covers broken
    // syntax and the limits.
    error = !reader.error().empty() ? reader.error() : !why.empty() ? why : "the catalogue could not be read";
    return false;
}

}  // namespace Ostrel::Core::CrossPromotion
