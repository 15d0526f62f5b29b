#include "View/FileSend/FileCastHistory.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "Platform/Foundation/String.h"
#include "Platform/Foundation/UUID.h"

namespace {
int64_t toInt(const std::string& text, int64_t fallback) {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// Hardware address, a tab and the name, a line each; a malformed line is skipped.
std::vector<CastRecipient> readMissed(const std::string& text) {
    std::vector<CastRecipient> missed;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        const size_t tab = line.find('\t');
        if (tab != 12 || line.find_first_not_of("0123456789abcdef") != tab) continue;
        missed.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return missed;
}

std::string writeMissed(const std::vector<CastRecipient>& missed) {
    std::string text;
    for (const CastRecipient& r : missed) {
        std::string name = r.name;
        for (char& c : name)
            if (c == '\n' || c == '\t') c = ' ';
        text += r.mac + "\t" + name + "\n";
    }
    return text;
}

// Recipients a cast's outcome names as having the entry.
int64_t reachedOf(const FileCastRecord& record) {
    return std::max<int64_t>(0, record.recipients - static_cast<int64_t>(record.missed.size()));
}

double toDouble(const std::string& text) {
    try {
        size_t used = 0;
        const double value = std::stod(text, &used);
        return used == text.size() && std::isfinite(value) ? value : 0;
    } catch (const std::exception&) {
        return 0;
    }
}
}  // namespace

FileCastHistory::FileCastHistory(std::string documents, std::string teacherName)
    : m_documents(std::move(documents)), m_teacherName(std::move(teacherName)) {}

std::shared_ptr<DbTableFileCastDef> FileCastHistory::definition(const std::string& uuid) const {
    auto def = std::make_shared<DbTableFileCastDef>(m_documents, m_teacherName);
    if (!def->initWithUuid(uuid) || !def->getDbName()) return nullptr;
    return def;
}

FileCastRecord FileCastHistory::readTable(DbTableKeyString& table, const DbTableFileCastDef& keys,
                                          const std::string& uuid) const {
    // One statement reads the whole record; a missing key keeps its default.
    const auto pairs = table.getAllPairs();
    const auto value = [&](const std::string& key, const char* fallback) {
        if (pairs)
            for (const auto& [k, v] : *pairs)
                if (k == key) return v;
        return std::string(fallback);
    };
    FileCastRecord r;
    r.uuid = uuid;
    r.name = value(keys.KEY_FILE_NAME, "");
    r.path = value(keys.KEY_FILE_PATH, "");
    r.directory = toInt(value(keys.KEY_FILE_ATTRIBUTE, "0"), 0) == 1;
    r.size = value(keys.KEY_FILE_SIZE, "0");
    r.count = value(keys.KEY_FILE_COUNT, "0");
    r.progress = toInt(value(keys.KEY_FILE_PROGRESSS, "-1"), -1);
    r.state = toInt(value(keys.KEY_FILE_STATE_INT, "0"), 0);
    r.date = toDouble(value(keys.KEY_FILE_DATE, "0"));
    r.recipients = std::max<int64_t>(0, toInt(value(keys.KEY_FILE_RECIPIENTS, "0"), 0));
    r.missed = readMissed(value(keys.KEY_FILE_MISSED, ""));
    return r;
}

std::optional<std::string> FileCastHistory::dbPath() const {
    return DbTableFileCastDef(m_documents, m_teacherName).getDbName();
}

std::vector<FileCastRecord> FileCastHistory::loadAll(bool castRunning) const {
    std::vector<FileCastRecord> records;
    const auto path = dbPath();
    std::error_code ec;
    if (!path || !std::filesystem::exists(*path, ec)) return records;
    // The whole load, repairs included, is one transaction on the database's one handle.
    const HistoryTransaction batch(*path, SqliteDatabase::OpenMode::kExisting);
    const auto tables = DbTableKeyString::getAllTablesFromDbFile(*path);
    if (!tables) return records;
    for (const auto& tableName : *tables) {
        const auto uuid = DbTableFileCastDef::getUuidFromTableName(tableName);
        if (!uuid || !NSUUID::initWithUUIDString(*uuid)) continue;
        auto def = definition(*uuid);
        if (!def) continue;
        DbTableKeyString table(def, false);
        FileCastRecord record = readTable(table, *def, *uuid);
        if (record.state == kFileCastSubmitting && !castRunning) {
            // A cast cut short (the console ended during it) leaves the entry sent to those
            // its outcome names, each written as it took the entry; reached by no one, ready.
            const bool reached = reachedOf(record) > 0;
            table.updatePair(def->KEY_FILE_STATE_INT, reached ? "20" : "0", true);
            table.updatePair(def->KEY_FILE_PROGRESSS, "-1", true);
            if (!reached) forgetOutcome(table, *def);
            record = readTable(table, *def, *uuid);
        }
        records.push_back(std::move(record));
    }
    return records;
}

std::optional<FileCastRecord> FileCastHistory::add(const FileCastNewEntry& entry) const {
    const std::string uuid = NSUUID::UUID()->UUIDString();
    auto def = definition(uuid);
    if (!def) return std::nullopt;
    const HistoryTransaction batch(*def->getDbName());
    DbTableKeyString table(def, true);
    const bool written = table.insertPair(def->KEY_FILE_NAME, entry.name) &&
                         table.insertPair(def->KEY_FILE_PATH, entry.path) &&
                         table.insertPair(def->KEY_FILE_ATTRIBUTE, entry.directory ? "1" : "0") &&
                         table.insertPair(def->KEY_FILE_PROGRESSS, "-1") &&
                         table.insertPair(def->KEY_FILE_STATE_INT, "0") &&
                         table.insertPair(def->KEY_FILE_SIZE, std::to_string(entry.size)) &&
                         table.insertPair(def->KEY_FILE_COUNT, std::to_string(entry.count));
    table.dumpAll();
    if (!written) {
        table.dropTable();
        return std::nullopt;
    }
    return readTable(table, *def, uuid);
}

void FileCastHistory::forgetOutcome(DbTableKeyString& table, const DbTableFileCastDef& keys) {
    table.updatePair(keys.KEY_FILE_RECIPIENTS, "0", true);
    table.updatePair(keys.KEY_FILE_MISSED, "", true);
}

std::optional<FileCastRecord> FileCastHistory::read(const std::string& uuid) const {
    auto def = definition(uuid);
    if (!def) return std::nullopt;
    DbTableKeyString table(def, false);
    if (!table.isTableExist()) return std::nullopt;
    return readTable(table, *def, uuid);
}

bool FileCastHistory::drop(const std::string& uuid) const {
    auto def = definition(uuid);
    if (!def) return false;
    return DbTableKeyString(def, false).dropTable();
}

bool FileCastHistory::markOpenFailed(const std::string& uuid) const {
    auto def = definition(uuid);
    if (!def) return false;
    const HistoryTransaction batch(*def->getDbName(), SqliteDatabase::OpenMode::kExisting);
    DbTableKeyString table(def, false);
    if (!table.isTableExist()) return false;
    table.updatePair(def->KEY_FILE_STATE_INT, std::to_string(kFileCastOpenFailed), true);
    table.updatePair(def->KEY_FILE_PROGRESSS, "-1", true);
    forgetOutcome(table, *def);
    return true;
}

bool FileCastHistory::applyProgress(const std::string& uuid, int64_t percent, double now) const {
    auto def = definition(uuid);
    if (!def) return false;
    const HistoryTransaction batch(*def->getDbName(), SqliteDatabase::OpenMode::kExisting);
    DbTableKeyString table(def, false);
    if (!table.isTableExist()) return false;
    // A file the cast could not open was never delivered: neither the stop's -1 nor a late
    // 200 makes it sendable or sent again.
    const bool openFailed =
        toInt(table.getValue(def->KEY_FILE_STATE_INT, "0"), 0) == kFileCastOpenFailed;
    const bool finished = percent == 200;
    const bool delivered = reachedOf(readTable(table, *def, uuid)) > 0;
    if (!openFailed) {
        if (percent == -1) {
            // A stopped cast leaves the entry sent to those who took it; none: ready again.
            table.updatePair(def->KEY_FILE_STATE_INT, delivered ? "20" : "0", true);
            if (!delivered) forgetOutcome(table, *def);
        } else if (percent == 0) {
            table.updatePair(def->KEY_FILE_STATE_INT, "10", true);
        } else if (finished) {
            table.updatePair(def->KEY_FILE_STATE_INT, "20", true);
            table.updatePair(def->KEY_FILE_DATE, fnd::stringWithFormat("%f", now), true);
        }
    }
    table.updatePair(def->KEY_FILE_PROGRESSS, std::to_string(finished || openFailed ? -1 : percent),
                     true);
    table.dumpAll();
    return true;
}

bool FileCastHistory::applyOutcome(const std::string& uuid,
                                   const std::vector<CastRecipient>& reached,
                                   const std::vector<CastRecipient>& missed) const {
    auto def = definition(uuid);
    if (!def) return false;
    const HistoryTransaction batch(*def->getDbName(), SqliteDatabase::OpenMode::kExisting);
    DbTableKeyString table(def, false);
    if (!table.isTableExist()) return false;
    const FileCastRecord record = readTable(table, *def, uuid);
    int64_t recipients = record.recipients;
    std::vector<CastRecipient> stillMissed;
    if (recipients == 0) {
        recipients = static_cast<int64_t>(reached.size() + missed.size());
    } else {
        const auto in = [](const std::vector<CastRecipient>& list, const CastRecipient& r) {
            return std::any_of(list.begin(), list.end(),
                               [&](const CastRecipient& x) { return x.mac == r.mac; });
        };
        for (const CastRecipient& r : record.missed)
            if (!in(reached, r)) stillMissed.push_back(r);
    }
    for (const CastRecipient& r : missed)
        if (std::none_of(stillMissed.begin(), stillMissed.end(),
                         [&](const CastRecipient& x) { return x.mac == r.mac; }))
            stillMissed.push_back(r);
    table.updatePair(def->KEY_FILE_RECIPIENTS, std::to_string(recipients), true);
    table.updatePair(def->KEY_FILE_MISSED, writeMissed(stillMissed), true);
    table.dumpAll();
    return true;
}

void FileCastHistory::writeThenShow(const std::string& uuid,
                                    std::function<void(const FileCastHistory&)> write,
                                    std::function<void(std::optional<FileCastRecord>)> show,
                                    const std::function<void(fnd::Block)>& onQueue) const {
    onQueue([records = *this, uuid, write = std::move(write), show = std::move(show)]() mutable {
        write(records);
        DispatchQueue::main().async(
            [record = records.read(uuid), show = std::move(show)] { show(record); });
    });
}
