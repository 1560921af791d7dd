// Angle texts: the EPSG hemisphere and sexagesimal forms, the fixed-column DMS
// texts, and every string-to-number helper, on the same input.
#include "app/AngleUtils.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/AngleTexts.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>

namespace E = Domain::EPSG;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view view = Fuzz::AsText(data, size);
    const std::string text(view);
    // Each parser gets the whole input, whatever form it expects, and its result is kept for the
    // formatters below.
    const double parsed[] = {
        E::ParseDMSHemisphere(text), E::ParseSignedDMS(text),       E::ParseSignedDMSText(text),
        E::ParseDMHemisphere(text),  E::ParseDegreesHemisphere(text), E::ParseHemisphereDMS(text),
        E::ParseHemisphereDM(text),  E::ParseHemisphereDegrees(text), Utils::ParseFixedDMS(view),
        Utils::ParseFixedDMSText(text), Utils::ParseFixedDMSToRadians(view), Utils::ParseFixedDMSTextToRadians(text),
        Utils::StrToFloatDef(view, 0.0), Utils::TextToFloat(view, 0.0),
    };
    E::IsAngleText(text, 3, E::HemisphereAt::First);
    E::IsAngleText(text, 3, E::HemisphereAt::Last);
    double unsignedDMS = 0.0;
    // A successful parse must give a finite number. The trap ends the process, so the fuzzer
    // records the input as a crash; a refused text is not checked further.
    if (E::TryParseUnsignedDMSHemisphere(text, unsignedDMS) && !std::isfinite(unsignedDMS))
        __builtin_trap();
    // Whatever was read is formatted back in every form.
    for (const double value : parsed) {
        // The formatters in this loop run once for each kind. With the three calls after it, each
        // of the 14 values is formatted 12 times, 168 calls in all.
        for (int kind = 0; kind <= 2; ++kind) {
            E::FormatDMSHemisphere(value, kind);
            E::FormatHemisphereDMS(value, kind);
            E::FormatDegreesHemisphere(value, kind);
        }
        E::FormatSignedDMS(value);
        Utils::FormatDMS(value, 1, false);
        Utils::FormatDMS(value, 2, true);
    }
    double number = 0.0;
    // The results from here on are dropped: the calls only have to return without a crash or an
    // escaping exception.
    Utils::TryStrToFloat(view, number);
    Utils::StrToIntDef(view, 0);
    Utils::TextToIntSkipBlanks(view);
    Utils::ParseInteger(view);
    Utils::ReadLeadingNumber(view);
    Utils::GetTrailingNumber(view);
    Utils::TextToInt(view, 0);
    std::vector<int> integers;
    Utils::ParseIntegerList(view, integers);
    Utils::ParseDoubleList(view, ',');
    return 0;
}
