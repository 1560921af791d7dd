#pragma once
// The relation check of a P1/11 file: the S1 and R1 positions read so far, filed by
// acquisition point number, and the match of each X1,0 and X1,1 record against them.
// An X1 record sees only the positions read before it.
//
// A file holds millions of positions and every one stays until the end of the file,
// so a position is a small plain struct in one flat list per kind; its line and object
// names are kept once each in a shared name table, and a flat hash table leads from a
// point number to the chain of its positions in reading order. Neighbouring point
// numbers share neighbouring slots of that table, as they mostly follow each other.
// Filing a position only appends it: the table takes in the positions filed since its
// last use when an X1 record is matched, so a file without X1 records never builds it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Domain::Px11 {
class P1_FiredEnergySourcePositionRecord;
class P1_ReceiverPositionRecord;
class P1_ReceiverRelationRecord;
class P1_SourceRelationRecord;
}  // namespace Domain::Px11

namespace Domain {

struct Px11RelationPosition;

class Px11X1Check {
public:
    // One collected S1 or R1 position; the names are numbers in the name table.
    struct PosRecDetails {
        std::int32_t lineName = 0;
        std::int32_t indexNumber = 0;
        std::int32_t objectReference = 0;  // OBJREF
        std::int32_t objectName = 0;       // OBJNAME
        std::int32_t next = -1;            // the next position of the same point number
    };

    Px11X1Check();
    ~Px11X1Check();
    Px11X1Check(const Px11X1Check&) = delete;
    Px11X1Check& operator=(const Px11X1Check&) = delete;

    // An S1 without object numbers files the integer null as its OBJREF, a value no
    // real reference number takes.
    void AddSourceRecord(const Px11::P1_FiredEnergySourcePositionRecord& position);
    void AddReceiverRecord(const Px11::P1_ReceiverPositionRecord& position);
    // The same from the copy the reader's workers made of the record.
    void AddSourcePosition(const Px11RelationPosition& position);
    void AddReceiverPosition(const Px11RelationPosition& position);

    // Append their messages to the list; true when the list is empty afterwards.
    bool CheckReceiverRelation(const Px11::P1_ReceiverRelationRecord& relation,
                               std::vector<std::string>& messages) const;
    bool CheckSourceRelation(const Px11::P1_SourceRelationRecord& relation, std::vector<std::string>& messages) const;

private:
    // The positions of one record kind. Point numbers match by exact value (0 and -0
    // alike); a chain lists the positions of one point number in reading order.
    class PositionList {
    public:
        PositionList();
        void Add(double pointNumber, const PosRecDetails& details);
        // The first position of the point number; -1 when none. Files the positions
        // added since the last call in the table first.
        std::int32_t First(double pointNumber) const;
        const PosRecDetails& operator[](std::int32_t index) const { return At(index).details; }

    private:
        // Positions are kept in fixed blocks: a growing list never moves what it holds.
        static constexpr int BlockBits = 14;
        static constexpr std::int32_t BlockSize = 1 << BlockBits;

        struct Position {
            double pointNumber = 0.0;
            PosRecDetails details;
        };

        struct Slot {
            double pointNumber = 0.0;
            std::int32_t first = -1;  // -1: a free slot
            std::int32_t last = -1;
        };

        std::size_t SlotIndex(double pointNumber) const;
        void Grow() const;
        // Files positions m_Filed to m_Count - 1 in the table, in reading order.
        void FileNewPositions() const;
        void File(std::int32_t number) const;

        Position& At(std::int32_t index) const { return m_Blocks[index >> BlockBits][index & (BlockSize - 1)]; }

        std::vector<std::unique_ptr<Position[]>> m_Blocks;
        std::int32_t m_Count = 0;
        // The table is brought up to date by the const lookups, so it is mutable.
        mutable std::int32_t m_Filed = 0;
        mutable std::vector<Slot> m_Slots;  // a power of two in size, at most half full
        mutable std::size_t m_UsedSlots = 0;
    };

    // The number of a name that the last call for the same field may have entered.
    struct LastName {
        std::string text;
        std::int32_t number = -1;
    };

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    // The number of the name, entered when new; a field's names mostly repeat the
    // previous position's, which `last` remembers.
    std::int32_t Intern(std::string_view name, LastName& last);
    // Files an S1 (source) or R1 position, from its record or from the copy.
    template <typename Position>
    void AddPosition(const Position& position, bool source);
    // The number of the name; -1 when no position has it.
    std::int32_t FindName(const std::string& name) const;
    const std::string& Name(std::int32_t number) const { return *m_NameTexts[number]; }

    // The first candidate with the line name and index number is the match; its OBJREF
    // and OBJNAME must equal the given ones.
    void MatchPositionRecord(const PositionList& candidates, double pointNumber, const std::string& lineName,
                             std::int32_t indexNumber, std::int32_t objectReference,
                             std::int32_t objectReferenceField, const char* objectReferenceTitle,
                             const std::string& objectName, std::int32_t objectNameField,
                             const char* objectNameTitle, const char* label,
                             std::vector<std::string>& messages) const;

    std::unordered_map<std::string, std::int32_t, NameHash, std::equal_to<>> m_Names;
    std::vector<const std::string*> m_NameTexts;  // the keys of m_Names by number
    PositionList m_SourceRecords;
    PositionList m_ReceiverRecords;
    // The last line and object names of each kind.
    LastName m_SourceLineName;
    LastName m_SourceObjectName;
    LastName m_ReceiverLineName;
    LastName m_ReceiverObjectName;
};

}  // namespace Domain
