#pragma once
// What the Vessel page shows for the project's values: the streamer group for
// survey types with streamers, captioned "Cables" for SPS output; the source counts
// its number list offers; and the most streamers and receivers "Update" makes.

#include <string>

namespace Domain {
class KorvatelProject;
}

namespace Gui {

// "Update" builds at most this many streamers of at most this many receivers.
constexpr int MaxDefaultStreamers = 999;
constexpr int MaxDefaultReceivers = 100000;

struct VesselPageRules {
    bool StreamersGroup = false;
    std::string StreamersCaption;
};

VesselPageRules GetVesselPageRules(const Domain::KorvatelProject& project);

// The source counts offered, 1 to the last: ten, or more for a vessel with more
// sources, so that every source is shown and stored.
int SourceCountChoices(int sources);

}  // namespace Gui
