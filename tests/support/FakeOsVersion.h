/*
 * Answers the version query with whatever the test puts in info, or nullopt while it is unset.
 */
#pragma once

#include "platform/desktop/OsVersion.h"

class FakeOsVersion final : public OsVersion {
public:
    std::optional<OsVersionInfo> info;
    std::optional<OsVersionInfo> query() const override { return info; }
};
