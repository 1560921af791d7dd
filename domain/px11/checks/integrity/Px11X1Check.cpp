#include "domain/px11/checks/integrity/Px11X1Check.h"

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/px11/header/Px11EntitiesP1.h"

namespace Domain {

namespace {

const std::vector<Px11X1Check::PosRecDetails> NoPositions;

}  // namespace

Px11X1Check::~Px11X1Check() = default;

void Px11X1Check::AddSourceRecord(const Px11::P1_FiredEnergySourcePositionRecord& position)
{
    PosRecDetails details;
    details.lineName = position.AcquisitionLineName;
    details.indexNumber = position.IndexNumber;
    details.objectReference =
        position.ObjectRefNumber.empty() ? App::UnsetIntegerValue : position.ObjectRefNumber.front();
    details.objectName = position.ObjectShortName.empty() ? std::string() : position.ObjectShortName.front();
    m_SourceRecords[position.AcquisitionPointNumber.GetValue()].push_back(std::move(details));
}

void Px11X1Check::AddReceiverRecord(const Px11::P1_ReceiverPositionRecord& position)
{
    PosRecDetails details;
    details.lineName = position.AcquisitionLineName;
    details.indexNumber = position.IndexNumber;
    details.objectReference = position.ObjectReferenceNumber;
    details.objectName = position.ObjectShortName;
    m_ReceiverRecords[position.AcquisitionPointNumber.GetValue()].push_back(std::move(details));
}

const std::vector<Px11X1Check::PosRecDetails>& Px11X1Check::Find(const PositionMap& positions,
                                                                 double pointNumber) const
{
    const auto found = positions.find(pointNumber);
    return found == positions.end() ? NoPositions : found->second;
}

bool Px11X1Check::CheckReceiverRelation(const Px11::P1_ReceiverRelationRecord& relation,
                                        std::vector<std::string>& messages) const
{
    const double source = relation.SourceAcqPointNumber.GetValue();
    MatchPositionRecord(Find(m_SourceRecords, source), source, relation.SourceAcquisitionLineName,
                        relation.SourceIndexNumber, relation.SourceRefNumber, 11, "Source Ref Number",
                        relation.SourceShortName, 12, "Source Short Name", "S1", messages);
    for (const auto& [pointNumber, label] : {std::pair{relation.FromReceiverAcqPointNumber.GetValue(), "\"from\" R1"},
                                             std::pair{relation.ToReceiverAcqPointNumber.GetValue(), "\"to\" R1"}}) {
        MatchPositionRecord(Find(m_ReceiverRecords, pointNumber), pointNumber, relation.ReceiverAcquisitionLineName,
                            relation.ReceiverIndexNumber, relation.ReceiverTypeReferenceNumber, 20,
                            "Receiver Type Reference Number", relation.ReceiverTypeShortName, 21,
                            "Receiver Type Short Name", label, messages);
    }
    return messages.empty();
}

bool Px11X1Check::CheckSourceRelation(const Px11::P1_SourceRelationRecord& relation,
                                      std::vector<std::string>& messages) const
{
    const double receiver = relation.ReceiverAcqPointNumber.GetValue();
    MatchPositionRecord(Find(m_ReceiverRecords, receiver), receiver, relation.ReceiverAcquisitionLineName,
                        relation.ReceiverIndexNumber, relation.ReceiverTypeReferenceNumber, 11,
                        "Receiver Type Reference Number", relation.ReceiverTypeShortName, 12,
                        "Receiver Type Short Name", "R1", messages);
    for (const auto& [pointNumber, label] : {std::pair{relation.FromSourceAcqPointNumber.GetValue(), "\"from\" S1"},
                                             std::pair{relation.ToSourceAcqPointNumber.GetValue(), "\"to\" S1"}}) {
        MatchPositionRecord(Find(m_SourceRecords, pointNumber), pointNumber, relation.SourceAcquisitionLineName,
                            relation.SourceIndexNumber, relation.SourceRefNumber, 20, "Source Ref Number",
                            relation.SourceShortName, 21, "Source Short Name", label, messages);
    }
    return messages.empty();
}

void Px11X1Check::MatchPositionRecord(const std::vector<PosRecDetails>& candidates, double pointNumber,
                                      const std::string& lineName, std::int32_t indexNumber,
                                      std::int32_t objectReference, std::int32_t objectReferenceField,
                                      const std::string& objectReferenceTitle, const std::string& objectName,
                                      std::int32_t objectNameField, const std::string& objectNameTitle,
                                      const std::string& label, std::vector<std::string>& messages)
{
    for (const PosRecDetails& candidate : candidates) {
        if (candidate.lineName != lineName || candidate.indexNumber != indexNumber)
            continue;
        if (candidate.objectReference != objectReference) {
            messages.push_back("OBJREF given in field " + std::to_string(objectReferenceField) + " " +
                               objectReferenceTitle + " is " + std::to_string(objectReference) +
                               " but OBJREF in matching " + label + " record is " +
                               std::to_string(candidate.objectReference));
        }
        if (candidate.objectName != objectName) {
            messages.push_back("OBJNAME given in field " + std::to_string(objectNameField) + " " + objectNameTitle +
                               " is " + objectName + " but OBJNAME in matching " + label + " record is " +
                               candidate.objectName);
        }
        return;
    }
    messages.push_back("unable to find " + label + " record at acquisition point number " +
                       Utils::FloatToStr(pointNumber));
}

}  // namespace Domain
