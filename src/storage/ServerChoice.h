#pragma once

#include "platform/Result.h"

#include <QString>

#include <optional>

// The server a till was pointed at once and starts on from then on, kept in the settings file of
// its data folder ("oddelenie.ini", INI). A password is never kept: libpq's password file
// (~/.pgpass) or a question at start gives it.
struct ServerChoice {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    // libpq's sslmode, passed through ("prefer" when none was chosen).
    QString sslmode = QStringLiteral("prefer");

    // The libpq connection string: each value quoted, so that no value can add a setting.
    QString conninfo() const;

    // `conninfo` with a password the user typed at start; kept in memory only, never shown.
    static QString withPassword(const QString& conninfo, const QString& password);

    // What `conninfo` says of `key` ("host", "dbname"), or libpq's default for it (its PG…
    // variables included); empty for neither.
    static QString valueOf(const QString& conninfo, const char* key);
    // The settings file of a data folder.
    static QString settingsFile(const QString& folder);
    // The choice kept in `folder`, if any.
    static std::optional<ServerChoice> read(const QString& folder);
    Result<> write(const QString& folder) const;
    // The till works on the files of its folder again.
    static Result<> forget(const QString& folder);
};
