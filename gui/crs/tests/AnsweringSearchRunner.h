#pragma once
// A search runner for tests: it keeps every request and answers with one code.

#include <cstdint>
#include <vector>

#include "gui/crs/EntitySearchRunner.h"

namespace SearchTest {

class AnsweringRunner : public Gui::EntitySearchRunner {
public:
    explicit AnsweringRunner(std::int32_t answer = 0) : answer(answer) {}
    std::int32_t Run(const Gui::EntitySearchRequest& request) override
    {
        requests.push_back(request);
        return answer;
    }
    std::vector<Gui::EntitySearchRequest> requests;
    std::int32_t answer;
};

}  // namespace SearchTest
