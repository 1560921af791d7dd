#pragma once
// The relation check of a P1/11 file: the S1 and R1 positions read so far, filed by
// acquisition point number, and the match of each X1,0 and X1,1 record against them.
// An X1 record sees only the positions read before it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Domain::Px11 {
class P1_FiredEnergySourcePositionRecord;
class P1_ReceiverPositionRecord;
class P1_ReceiverRelationRecord;
class P1_SourceRelationRecord;
}  // namespace Domain::Px11

namespace Domain {

class Px11X1Check {
public:
    // One collected S1 or R1 position.
    struct PosRecDetails {
        std::string lineName;
        std::int32_t indexNumber = 0;
        std::int32_t objectReference = 0;  // OBJREF
        std::string objectName;            // OBJNAME
    };

    Px11X1Check() = default;
    ~Px11X1Check();
    Px11X1Check(const Px11X1Check&) = delete;
    Px11X1Check& operator=(const Px11X1Check&) = delete;

    // An S1 without object numbers files the integer null as its OBJREF, a value no
    // real reference number takes.
    void AddSourceRecord(const Px11::P1_FiredEnergySourcePositionRecord& position);
    void AddReceiverRecord(const Px11::P1_ReceiverPositionRecord& position);

    // Append their messages to the list; true when the list is empty afterwards.
    bool CheckReceiverRelation(const Px11::P1_ReceiverRelationRecord& relation,
                               std::vector<std::string>& messages) const;
    bool CheckSourceRelation(const Px11::P1_SourceRelationRecord& relation, std::vector<std::string>& messages) const;

    // The first candidate with the line name and index number is the match; its OBJREF
    // and OBJNAME must equal the given ones.
    static void MatchPositionRecord(const std::vector<PosRecDetails>& candidates, double pointNumber,
                                    const std::string& lineName, std::int32_t indexNumber,
                                    std::int32_t objectReference, std::int32_t objectReferenceField,
                                    const std::string& objectReferenceTitle, const std::string& objectName,
                                    std::int32_t objectNameField, const std::string& objectNameTitle,
                                    const std::string& label, std::vector<std::string>& messages);

private:
    // Point numbers match by exact value.
    using PositionMap = std::map<double, std::vector<PosRecDetails>>;

    const std::vector<PosRecDetails>& Find(const PositionMap& positions, double pointNumber) const;

    // Declared in this order so that the receivers go first on destruction.
    PositionMap m_SourceRecords;
    PositionMap m_ReceiverRecords;
};

}  // namespace Domain
