// The history records' table definitions: which database file holds a record and which table
// is its own. A table name is only ever a fixed head followed by an identifier's upper-case
// text with '-' turned into '_', so it can be placed into statement text safely.
// Plain values; any thread.
#pragma once

#include <optional>
#include <string>

class DbTableKeyStringDef {
public:
    virtual ~DbTableKeyStringDef() = default;
    // The database file; none when the definition cannot name one.
    virtual std::optional<std::string> getDbName() const { return std::nullopt; }
    virtual int getDbVersion() const { return 1; }
    virtual std::optional<std::string> getTableName() const { return std::nullopt; }
};

// Whether `name` is a fixed head followed by an underscored identifier; table names read from
// a database file pass here before they are used.
bool IsHistoryTableName(const std::string& name);

// One distributed file or folder: "FILECAST_" tables in the teacher's "FileCastDB".
class DbTableFileCastDef : public DbTableKeyStringDef {
public:
    static constexpr const char* TABLE_HEAD = "FILECAST_";
    const std::string KEY_FILE_NAME = "FileName";
    const std::string KEY_FILE_PATH = "FilePath";
    const std::string KEY_FILE_SIZE = "FileSize";
    const std::string KEY_FILE_DATE = "FileDate";
    const std::string KEY_FILE_PROGRESSS = "FileProgress";
    const std::string KEY_FILE_STATE_INT = "FileStateInt";
    const std::string KEY_FILE_ATTRIBUTE = "FileAttribute";
    const std::string KEY_FILE_COUNT = "FileCount";
    // How many students the entry went to, and those it has not reached yet.
    const std::string KEY_FILE_RECIPIENTS = "FileRecipients";
    const std::string KEY_FILE_MISSED = "FileMissed";

    // The database lies in `documents`/`teacherName`/; a name that is not one plain folder
    // name leaves the definition without a database.
    DbTableFileCastDef(std::string documents, std::string teacherName);
    // False (and no table) unless `uuid` is an identifier's text.
    bool initWithUuid(const std::string& uuid);

    std::optional<std::string> getDbName() const override;
    std::optional<std::string> getTableName() const override { return m_tableName; }
    static std::optional<std::string> getUuidFromTableName(const std::string& tableName);

private:
    std::string m_documents;
    std::string m_teacherName;
    std::optional<std::string> m_tableName;
};

// One received file: "FILECOLLECT_" tables in the member's "FileCollectDB" under
// "FileCollectionDB"/<MAC as 12 lower-case hex digits>/.
class DbTableFileCollectDef : public DbTableKeyStringDef {
public:
    static constexpr const char* TABLE_HEAD = "FILECOLLECT_";
    const std::string KEY_FILE_NAME = "FileName";
    const std::string KEY_FILE_PATH = "FilePath";
    const std::string KEY_FILE_DATE = "FileDate";
    const std::string KEY_FILE_STUDENTMAC = "FileStudentMac";

    explicit DbTableFileCollectDef(std::string documents);
    bool initWithUuid(const std::string& uuid);
    // False (and no database) unless `mac` is 12 lower-case hexadecimal digits.
    bool setDbName(const std::string& mac);

    std::optional<std::string> getDbName() const override { return m_dbName; }
    std::optional<std::string> getTableName() const override { return m_tableName; }
    static std::optional<std::string> getUuidFromTableName(const std::string& tableName);

private:
    std::string m_documents;
    std::optional<std::string> m_dbName;
    std::optional<std::string> m_tableName;
};
