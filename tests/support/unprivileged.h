#pragma once

#include <QTest>

#include <unistd.h>

// A case that only an unprivileged user can see fail (root reads and writes everything) is skipped
// as root, and run again by run_unprivileged.sh as another user, where it must not skip.
#define SKIP_AS_ROOT(rerunAs)                                                                                          \
    do {                                                                                                               \
        if (::geteuid() == 0) {                                                                                        \
            QVERIFY(qEnvironmentVariableIsEmpty("QUILLMOOR_UNPRIVILEGED_RUN"));                                        \
            QSKIP("root may do this; the case runs as an unprivileged user (" rerunAs ")");                            \
        }                                                                                                              \
    } while (false)
