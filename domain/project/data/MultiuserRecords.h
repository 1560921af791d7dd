#pragma once
// The rows of the multi-user database: the users and the locks they hold on
// project files. Plain values.

#include "app/DateTime.h"

#include <string>

namespace Domain {

struct User {
    User() = default;
    explicit User(const std::string& name) : name(name) {}

    bool operator==(const User&) const = default;

    int id = 0;  // 0 until stored; the database assigns it
    std::string name;
};

struct FileLock {
    bool operator==(const FileLock&) const = default;

    std::string file_path;  // the locked project file
    App::TDateTime lock_date = 0.0;
    int lock_user_id = 0;
};

}  // namespace Domain
