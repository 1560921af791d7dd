#pragma once
// Small operations on whole sets of P1/11 header entities.

#include <cstdint>

namespace Domain::Px11 {

// Derives, for every HC,2,3,0 object record of a header, the "Number of Objects
// Towed By this Object" from the "Towed By Object Ref. Numbers" of all records:
// the count of list entries (over every record, the record itself included) that
// equal the record's "Object Reference Number". A number listed twice counts twice.
// Any earlier count is replaced, also by 0. The order and length of the list stay.
//
// The entity class lives in the header model, above this layer, so its three
// fields are reached through accessors: referenceNumber(object) -> integer,
// towedBy(object) -> range of integers, towedCount(object) -> integer lvalue.
// The header model wraps this as Px11Header::CountObjectReferences().
template <class Objects, class ReferenceNumber, class TowedBy, class TowedCount>
void CountObjectReferences(Objects& objects, ReferenceNumber referenceNumber, TowedBy towedBy,
                           TowedCount towedCount)
{
    for (auto& object : objects) {
        const std::int32_t number = referenceNumber(object);
        std::int32_t count = 0;
        for (const auto& tower : objects)
            for (const auto entry : towedBy(tower))
                if (entry == number)
                    ++count;
        towedCount(object) = count;
    }
}

}  // namespace Domain::Px11
