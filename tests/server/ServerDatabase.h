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

    // The connection's setting for the cluster's role that must give its password, "tajne" (the
    // cluster trusts every other role); the role is made when first asked for.
    static QString passwordRole()
    {
        // Roles are the cluster's: another test may have made it.
        admin(QStringLiteral("DO $$ BEGIN CREATE ROLE oddelenie_heslo LOGIN SUPERUSER PASSWORD 'tajne'; "
                             "EXCEPTION WHEN duplicate_object THEN NULL; END $$"));
        return QStringLiteral(" user=oddelenie_heslo");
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
