// UX: the one page of the terminal, copied as it stands, under the caption
// of the configuration tab.
#include "export/protocol.h"

namespace {

constexpr ProtocolItem Inversions[] = {
    {"SinputD1Inv_L", "SinputD1Inv_B"},   {"SinputD2Inv_L", "SinputD2Inv_B"},   {"SinputD3Inv_L", "SinputD3Inv_B"},
    {"SinputD4Inv_L", "SinputD4Inv_B"},   {"SinputD5Inv_L", "SinputD5Inv_B"},   {"SinputD6Inv_L", "SinputD6Inv_B"},
    {"SinputD7Inv_L", "SinputD7Inv_B"},   {"SinputD8Inv_L", "SinputD8Inv_B"},   {"SinputD9Inv_L", "SinputD9Inv_B"},
    {"SinputD10Inv_L", "SinputD10Inv_B"}, {"SinputD11Inv_L", "SinputD11Inv_B"}, {"SinputD12Inv_L", "SinputD12Inv_B"},
    {"SinputD13Inv_L", "SinputD13Inv_B"}, {"SinputD14Inv_L", "SinputD14Inv_B"},
};
constexpr ProtocolItem Algorithms[] = {
    {"SinputD3_L", "SinputD3_B"},   {"SinputD4_L", "SinputD4_B"},   {"SinputD5_L", "SinputD5_B"},
    {"SinputD6_L", "SinputD6_B"},   {"SinputD7_L", "SinputD7_B"},   {"SinputD8_L", "SinputD8_B"},
    {"SinputD9_L", "SinputD9_B"},   {"SinputD10_L", "SinputD10_B"}, {"SinputD11_L", "SinputD11_B"},
    {"SinputD12_L", "SinputD12_B"}, {"SinputD13_L", "SinputD13_B"}, {"SinputD14_L", "SinputD14_B"},
};
constexpr ProtocolItem Network[] = {{"TypeNet_L", "TypeNet_B"}, {"SSynchr_L", "SSynchr_B"}};
constexpr ProtocolItem Settings[] = {
    {"SI1Srab_L", "SI1Srab_T"},   {"SI2Srab_L", "SI2Srab_T"},         {"STI1Srab_L", "STI1Srab_T"},
    {"STI2Srab_L", "STI2Srab_T"}, {"STKL1dejstv_L", "STKL1dejstv_T"}, {"STKL2dejstv_L", "STKL2dejstv_T"},
};

}  // namespace

void WriteProtocolUX(ProtocolRun& run) {
  run.SectionTitle(run.Text("TabSheet3"));
  for (std::span<const ProtocolItem> group : {std::span<const ProtocolItem>(Inversions),
                                              std::span<const ProtocolItem>(Algorithms),
                                              std::span<const ProtocolItem>(Network),
                                              std::span<const ProtocolItem>(Settings)})
    WriteProtocolItems(run, group);
}
