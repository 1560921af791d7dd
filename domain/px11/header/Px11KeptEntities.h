#pragma once
// The entity lists of freed records of one entity class, kept by the thread that
// freed them for the next record of the class it decodes. The position records of a
// data file (P1, R1, S1) are made and freed by the million, on several threads at
// once: a record kept for the consumer is cold by the time it is freed, and building
// and freeing its entities, their texts (a time is too long to be held within its
// string) and lists costs more than reading the line. A kept list's entities are made
// blank again (the entity class's MakeBlank), keeping the buffers of their texts.

#include "domain/px11/types/SharedText.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Domain::Px11 {

template <typename Entity>
class Px11KeptEntities {
public:
    // A worker frees the records of a block or two before it makes the next ones,
    // a few dozen of them; a line of thousands of receivers is not worth holding.
    static constexpr std::size_t MostLists = 32;
    static constexpr std::size_t MostEntities = 1024;

    // From a record's destructor: its list kept, or freed with it when the thread
    // holds enough already or is ending.
    static void Keep(std::vector<Entity>& entities)
    {
        if (gone || entities.empty() || kept.lists.size() >= MostLists ||
            kept.entities + entities.capacity() > MostEntities)
            return;
        kept.entities += entities.capacity();
        kept.lists.push_back(std::move(entities));
        entities.clear();
    }

    // Frees the entities now, their list kept.
    static void Release(std::vector<Entity>& entities)
    {
        Keep(entities);
        std::vector<Entity>().swap(entities);
    }

    // Count entities as built for the line: a kept list's, made blank again, and as
    // many more built as the line needs.
    static void MakeBlank(std::vector<Entity>& entities, std::size_t count, const SharedText& lineText,
                          std::int32_t lineNumber)
    {
        if (entities.empty() && !gone && !kept.lists.empty()) {
            entities.swap(kept.lists.back());
            kept.lists.pop_back();
            kept.entities -= entities.capacity();
        }
        if (entities.size() > count)
            entities.erase(entities.begin() + static_cast<std::ptrdiff_t>(count), entities.end());
        for (Entity& entity : entities)
            entity.MakeBlank(lineText, lineNumber);
        entities.reserve(count);
        while (entities.size() < count)
            entities.emplace_back(lineText, lineNumber);
    }

private:
    struct Lists {
        std::vector<std::vector<Entity>> lists;
        // The capacity of the kept lists together.
        std::size_t entities = 0;
        ~Lists() { gone = true; }
    };

    // Set once the thread's kept lists are gone: a record freed later, as the thread
    // ends, frees its list.
    static inline thread_local bool gone = false;
    static inline thread_local Lists kept;
};

}  // namespace Domain::Px11
