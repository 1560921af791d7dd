#pragma once
// Change log rows for the tests of the change log's texts, report and window.

#include "app/DateTime.h"
#include "domain/project/model/ProjectSection.h"

#include <string>

namespace ChangeRows {

inline Domain::ProjectParmChange Change(int version, Domain::ProjectSection section, const std::string& name,
                                        const std::string& oldValue, const std::string& newValue,
                                        const std::string& user, App::TDateTime time)
{
    Domain::ProjectParmChange change(name, oldValue, newValue);
    change.version = version;
    change.project_section = static_cast<int>(section);
    change.username = user;
    change.dt = time;
    return change;
}

}  // namespace ChangeRows
