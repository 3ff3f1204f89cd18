#pragma once

#include <QString>
#include <QUuid>

#include <libpq-fe.h>

#include <gtest/gtest.h>

// A database of its own on the test run's cluster, dropped after the test.
class ServerDatabase {
public:
    ServerDatabase() : name_(QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        admin(QStringLiteral("CREATE DATABASE %1").arg(name_));
    }
    ~ServerDatabase() { admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_)); }

    QString conninfo() const { return QStringLiteral(ODDELENIE_TEST_PG " dbname=") + name_; }
    const QString& name() const { return name_; }

    // The first column of the first row of `sql`, as text.
    QString value(const QString& sql) const
    {
        PGconn* conn = PQconnectdb(conninfo().toUtf8().constData());
        PGresult* result = PQexec(conn, sql.toUtf8().constData());
        EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << PQresultErrorMessage(result);
        const QString text = PQntuples(result) > 0 ? QString::fromUtf8(PQgetvalue(result, 0, 0)) : QString();
        PQclear(result);
        PQfinish(conn);
        return text;
    }

    // Runs `sql` as the administrator of the cluster in this database; what went wrong, if anything.
    QString run(const QString& sql) const
    {
        PGconn* conn = PQconnectdb(conninfo().toUtf8().constData());
        PGresult* result = PQexec(conn, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(result);
        const QString said = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK
                                 ? QString()
                                 : QString::fromUtf8(PQresultErrorMessage(result));
        PQclear(result);
        PQfinish(conn);
        return said;
    }

private:
    static void admin(const QString& sql)
    {
        PGconn* conn = PQconnectdb(ODDELENIE_TEST_PG " dbname=postgres");
        PGresult* result = PQexec(conn, sql.toUtf8().constData());
        EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQresultErrorMessage(result);
        PQclear(result);
        PQfinish(conn);
    }

    QString name_;
};
