#pragma once
// A choice of an input CRS, an output CRS and the transformations between
// them, as a multi-CRS selection frame is configured (MultiCRSSelectionGuiConfig)
// and as it shows and keeps a selection (MultiCRSSelectionFrameParms). Plain
// values: they own their texts and hold no pointers.

#include <string>

namespace Gui {

struct MultiCRSSelectionGuiConfig {
    bool ShowShortNames = false;     // an editable "Short name:" for each CRS
    bool OutputCRSOptional = false;  // the output CRS has a use check box
    std::string InputCRSLabel = "Input CRS:";
    std::string OutputCRSLabel = "Output CRS:";
    bool HasEditButton = false;  // read-only until "Edit"; without it always editable
    // On save, every chosen entity not from the working store is copied into it.
    bool ImportOnSave = false;
    // The transformation is offered even when both CRSs share their base CRS.
    bool AlwaysShowTransformation = false;
};

// Store kinds: 0 reference, 1 user, 2 working; 2 also stands for no store chosen.
struct MultiCRSSelectionFrameParms {
    static constexpr int WorkingStoreKind = 2;

    int InputCRSCode = 0;  // 0 for none
    int InputCRSStoreKind = WorkingStoreKind;
    int OutputCRSCode = 0;
    int OutputCRSStoreKind = WorkingStoreKind;
    int TransformationCode = 0;  // the direct transformation between the two CRSs
    int TransformationStoreKind = WorkingStoreKind;
    bool ViaWGS84 = false;  // two transformations, one for each CRS, through WGS 84
    int InputWGS84TransformationCode = 0;
    int InputWGS84TransformationStoreKind = WorkingStoreKind;
    int OutputWGS84TransformationCode = 0;
    int OutputWGS84TransformationStoreKind = WorkingStoreKind;
    bool UseOutputCRS = true;  // meaningful when the output CRS is optional
    std::string InputCRSShortName;
    std::string OutputCRSShortName;
    // The transformation's source end stands for the output CRS ("Output CRS"
    // chosen for the source link); read only when both ends need a link.
    bool LinkSwapped = false;
};

}  // namespace Gui
