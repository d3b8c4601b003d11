// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Two users and a group of their own for a test whose rule is about users: a shared library
// folder of the group, a lock file left by one of them, a link that one plants for the other.
// Made with groupadd and useradd when the test runs as root (as it does in CI), removed again
// when the test ends; where that is impossible, whyNot says why and the tests skip.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <functional>

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

struct TestUser {
    QString name;
    uid_t uid = 0;
    gid_t group = 0; // the test group, the user's only group
};

class TestUsers {
public:
    TestUsers()
    {
        if (::geteuid() != 0) {
            whyNot = QStringLiteral("needs root to make users for the test");
            return;
        }
        RemoveLeftovers();
        // The process id keeps tests of several builds on one machine apart.
        const QString stem = QStringLiteral("sparvel-t%1").arg(::getpid());
        groupName = stem;
        if (!Run(QStringLiteral("groupadd"), {groupName})) {
            whyNot = QStringLiteral("groupadd %1 failed").arg(groupName);
            groupName.clear();
            return;
        }
        const group *made = ::getgrnam(qPrintable(groupName));
        if (!made) {
            whyNot = QStringLiteral("the group %1 was made but cannot be found").arg(groupName);
            return;
        }
        groupId = made->gr_gid;
        for (TestUser *user : {&a, &b}) {
            user->name = stem + (user == &a ? QStringLiteral("a") : QStringLiteral("b"));
            if (!Run(QStringLiteral("useradd"),
                     {"--no-create-home", "--no-user-group", "--gid", groupName, "--home-dir",
                      "/nonexistent", "--shell", "/usr/sbin/nologin", user->name})) {
                whyNot = QStringLiteral("useradd %1 failed").arg(user->name);
                user->name.clear();
                return;
            }
            const passwd *entry = ::getpwnam(qPrintable(user->name));
            if (!entry) {
                whyNot = QStringLiteral("the user %1 was made but cannot be found").arg(user->name);
                return;
            }
            user->uid = entry->pw_uid;
            user->group = groupId;
        }
    }

    ~TestUsers()
    {
        for (const TestUser *user : {&a, &b}) {
            if (!user->name.isEmpty())
                Run(QStringLiteral("userdel"), {user->name});
        }
        if (!groupName.isEmpty())
            Run(QStringLiteral("groupdel"), {groupName});
    }

    TestUsers(const TestUsers &) = delete;
    TestUsers &operator=(const TestUsers &) = delete;

    bool ready() const { return whyNot.isEmpty(); }

    // For a child process (QProcess::setChildProcessModifier): become `user` for good.
    static std::function<void()> As(const TestUser &user)
    {
        return [user] {
            const gid_t groups[] = {user.group};
            if (::setgroups(1, groups) != 0 || ::setgid(user.group) != 0 || ::setuid(user.uid) != 0)
                _exit(99);
        };
    }

    TestUser a;
    TestUser b;
    QString groupName;
    gid_t groupId = 0;
    QString whyNot;

private:
    // Users and groups of a test that was killed before it could remove them: those named after a
    // process that is gone.
    static void RemoveLeftovers()
    {
        const QRegularExpression name(QStringLiteral("^sparvel-t(\\d+)[ab]?$"));
        const auto gone = [&](const char *candidate) {
            const QRegularExpressionMatch match = name.match(QString::fromLocal8Bit(candidate));
            return match.hasMatch() && ::kill(pid_t(match.captured(1).toLongLong()), 0) != 0
                   && errno == ESRCH;
        };
        QStringList users, groups;
        ::setpwent();
        while (const passwd *entry = ::getpwent()) {
            if (gone(entry->pw_name))
                users.append(QString::fromLocal8Bit(entry->pw_name));
        }
        ::endpwent();
        ::setgrent();
        while (const group *entry = ::getgrent()) {
            if (gone(entry->gr_name))
                groups.append(QString::fromLocal8Bit(entry->gr_name));
        }
        ::endgrent();
        for (const QString &user : users)
            Run(QStringLiteral("userdel"), {user});
        for (const QString &group : groups)
            Run(QStringLiteral("groupdel"), {group});
    }

    // The account tools lock the user list, and a test of another build may hold it a moment.
    static bool Run(const QString &program, const QStringList &arguments)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            QProcess process;
            process.start(program, arguments);
            if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
                && process.exitCode() == 0)
                return true;
            ::usleep(200000);
        }
        return false;
    }
};
