#pragma once
// Records every statement text the engine runs on a connection, so that a test can
// prove which statements a call ran (a transaction begun once, a rollback issued).

#include "app/db/SQLite.h"

#include <sqlite3.h>

#include <string>
#include <vector>

class StatementTrace {
public:
    explicit StatementTrace(DB::SQLite& db)
    {
        sqlite3_trace_v2(db.GetHandle(), SQLITE_TRACE_STMT, &StatementTrace::Callback, this);
    }
    int CountOf(const std::string& sql) const
    {
        int count = 0;
        for (const auto& text : statements_)
            count += text == sql ? 1 : 0;
        return count;
    }
    int CountStartingWith(const std::string& prefix) const
    {
        int count = 0;
        for (const auto& text : statements_)
            count += text.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

private:
    static int Callback(unsigned, void* context, void*, void* x)
    {
        static_cast<StatementTrace*>(context)->statements_.emplace_back(static_cast<const char*>(x));
        return 0;
    }
    std::vector<std::string> statements_;
};
