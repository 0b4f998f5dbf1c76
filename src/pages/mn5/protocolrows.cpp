// The rows the settings protocol copies from the MN5 family's pages.
#include <span>
#include <string>

#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"
#include "pages/mn5/mn5page.h"
#include "vcl/stdctrls.h"

namespace {

// Each pair names a caption control and its value control, in protocol order.
constexpr ProtocolNames GeneralMN5[] = {
    {"MN5_KoefTT", "MN5_KoefTT_T"},        {"MN5_KoefTTO", "MN5_KoefTTO_T"},
    {"MN5_KoefTN", "MN5_KoefTN_T"},        {"MN5Type_dim_L", "MN5Type_dim_B"},
    {"MN5Sim_Time_L", "MN5Sim_Time_T"},    {"MN5Dempf_TIme_L", "MN5Dempf_TIme_T"},
    {"MN5VV_En_L_P_L", "MN5VV_En_L_P_B"},  {"MNGist_L", "MNGist_T"},
    {"MNPcvet_L", "MNPcvet_B"},            {"MNPcvetT_L", "MNPcvetT_T"},
};
// This differs from GeneralMN5 only in its fourth row, where FR5_KoefTN stands in place of
// MN5Type_dim.
constexpr ProtocolNames GeneralFR5[] = {
    {"MN5_KoefTT", "MN5_KoefTT_T"},        {"MN5_KoefTTO", "MN5_KoefTTO_T"},
    {"MN5_KoefTN", "MN5_KoefTN_T"},        {"FR5_KoefTN", "FR5_KoefTN_T"},
    {"MN5Sim_Time_L", "MN5Sim_Time_T"},    {"MN5Dempf_TIme_L", "MN5Dempf_TIme_T"},
    {"MN5VV_En_L_P_L", "MN5VV_En_L_P_B"},  {"MNGist_L", "MNGist_T"},
    {"MNPcvet_L", "MNPcvet_B"},            {"MNPcvetT_L", "MNPcvetT_T"},
};
// Compared with GeneralMN5, this drops the MN5_KoefTN row, the fourth row and the last three rows,
// which leaves five rows.
constexpr ProtocolNames GeneralM57[] = {
    {"MN5_KoefTT", "MN5_KoefTT_T"},          {"MN5_KoefTTO", "MN5_KoefTTO_T"},
    {"MN5Sim_Time_L", "MN5Sim_Time_T"},      {"MN5Dempf_TIme_L", "MN5Dempf_TIme_T"},
    {"MN5VV_En_L_P_L", "MN5VV_En_L_P_B"},
};
constexpr ProtocolNames Link485[] = {
    {"MN5NetControlRS854_L", "MN5NetControlRS854_B"},
    {"MN5Adress_Rele_L", "MN5Adress_Rele_T"},
    {"MN5Speed_RS485_L", "MN5Speed_RS485_B"},
};
constexpr ProtocolNames InputGeneral[] = {
    {"MN5Invers_inputD1_L", "MN5Invers_inputD1_B"},
    {"MN5Invers_inputD2_L", "MN5Invers_inputD2_B"},
    {"MN5Invers_inputD3_L", "MN5Invers_inputD3_B"},
    {"MN5inputD4_L", "MN5inputD4_B"},
};
// The writer's order of the clock rows: caption, value, value, caption.
constexpr ProtocolNames Clock[] = {
    {"MN5Synchr_Time_L", "MN5Synchr_Time_B"},
    {"MN5_Time_trans_L", "MN5_Time_trans_B"},
};
constexpr ProtocolNames Choice[] = {{"ZOCNEn_L", "ZOCNEn_B"}};

// FaultLocator has no entry here, because ProtocolRows builds its names itself.
struct Part {
  TMN5Page::ProtocolPart part;
  std::span<const ProtocolNames> rows;
};
// ProtocolRows searches this list in order, and a part that is missing here yields an empty list.
const Part Parts[] = {
    {TMN5Page::ProtocolPart::GeneralMN5, GeneralMN5}, {TMN5Page::ProtocolPart::GeneralFR5, GeneralFR5},
    {TMN5Page::ProtocolPart::GeneralM57, GeneralM57}, {TMN5Page::ProtocolPart::Link485, Link485},
    {TMN5Page::ProtocolPart::InputGeneral, InputGeneral}, {TMN5Page::ProtocolPart::Clock, Clock},
    {TMN5Page::ProtocolPart::Choice, Choice},
};

// Only the first '#' is replaced, so Named("MN5T_KL_#_L", 12) gives "MN5T_KL_12_L". A pattern
// without '#' comes back unchanged.
std::string Named(const char* pattern, int n) {
  std::string s = pattern;
  const size_t at = s.find('#');
  if (at != std::string::npos) s.replace(at, 1, std::to_string(n));
  return s;
}

// One row of an input block; '#' stands for the group's number. A row
// without a value control is a check box; a row without a caption control
// is the purpose row.
struct InputRow {
  const char* caption;
  const char* value;
  // The prefix stays empty except on the two ЛЗШ rows.
  const char* prefix = "";
};
// Every name is passed through Named with the group number, so group 9's first row is
// "MN5DI9Invers". There are 23 rows, and the purpose row is one of them.
constexpr InputRow InputBlock[] = {
    {"MN5DI#Invers", nullptr},
    {"MN5DI#APV", nullptr},
    {"MN5DI#UROV", nullptr},
    {"MN5DI#UROVKL7", nullptr},
    {"MN5DI#MTZ_L", "MN5DI#MTZ_B"},
    {"MN5DI#LSHKL3", nullptr, "ЛЗШ "},
    {"MN5DI#LSHKL6", nullptr, "ЛЗШ "},
    {"MN5DI#_Time_L", "MN5DI#_Time_T"},
    {nullptr, "Rez_Rab_DI#_B"},
    {"MN5DI#KL1", nullptr},
    {"MN5DI#KL3", nullptr},
    {"MN5DI#KL4", nullptr},
    {"MN5DI#KL6", nullptr},
    {"MN5DI#KL7", nullptr},
    {"MN5DI#KL9", nullptr},
    {"MN5DI#KL10", nullptr},
    {"MN5DI#KL11", nullptr},
    {"MN5DI#KL12", nullptr},
    {"MN5DI#VD11", nullptr},
    {"MN5DI#VD12", nullptr},
    {"MN5DI#VD13", nullptr},
    {"MN5DI#VD14", nullptr},
    {"MN5DI#VD15", nullptr},
};
// Inputs DI4 to DI6: the only groups whose purpose list the page loads.
constexpr int FirstPurposeGroup = 8;
// ProtocolInput includes the caption-less Rez_Rab_DI#_B row only when the group lies in this
// range.
constexpr int LastPurposeGroup = 10;

// These are twelve relays. KL1, KL2, KL5 and KL8 are left out.
constexpr int AssignmentRelays[] = {3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16};

// With the stem MN5Blok_DI, these give the boxes MN5Blok_DI3 to MN5Blok_DI16, fourteen in all.
constexpr int InputBoxes[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// These are thirteen relay boxes, skipping KL2, KL5 and KL8.
constexpr int RelayBoxes[] = {1, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16};
// ЛЗШ and УРОВ give only these two each, whatever else their groups show.
constexpr int LzsBoxes[] = {3, 6};
constexpr int UrovBoxes[] = {4, 7};

using Guard = TMN5Page::ProtocolGuard;
struct GroupRow {
  const char* caption;  // label, or the group box of a check-box row
  const char* value;    // value control; for a check-box row the boxes' name stem
  Guard guard = Guard::Field;
  std::span<const int> boxes = {};  // numbers after the stem, in protocol order
};
// The editor rows in protocol order (group-1 names). Characteristic and
// acceleration are written once, after the operate time.
constexpr GroupRow GroupRows[] = {
    {"MN5_Worck", "MN5_Worck_B"},
    {"MN5Blok_DI", "MN5Blok_DI", Guard::Boxes, InputBoxes},
    {"MN5_I", "MN5_I_T"},
    {"MN5_T", "MN5_T_T"},
    {"MN5_Behaviour", "MN5_Behaviour_B"},
    {"MN5_Acceler_En", "MN5_Acceler_En_B"},
    {"MN5_Acceler", "MN5_Acceler_T"},
    {"MN5_Start_APV", "MN5_Start_APV_B"},
    {"MN5_Dirrect", "MN5_Dirrect_B"},
    {"MN5_Blok", "MN5_Blok_B"},
    {"MN5_OutputRele", "MN5_OutputReleKL", Guard::Boxes, RelayBoxes},
    {"MN5_LZSOutputRele", "MN5_LZSOutputReleKL", Guard::Boxes, LzsBoxes},
    {"MN5_UROVRele", "MN5_UROVReleKL", Guard::Boxes, UrovBoxes},
    {"MN5_Pusk_UO", "MN5_Pusk_UO_B"},
    {"MN5_UGL_max", "MN5_UGL_max_T"},
    {"MN5_With_max", "MN5_With_max_T"},
    {"Fr5_1_Kt_L", "Fr5_1_Kt_T", Guard::Fr5Field},
    {"Fr5_1_Krt_L", "Fr5_1_Krt_T", Guard::Fr5Field},
    {"Fr5_1_Block1_L", "Fr5_1_Block1_T", Guard::Fr5Field},
    {"Fr5_1_Block5_L", "Fr5_1_Block5_T", Guard::Fr5Field},
};
// This pins the table at twenty rows, so any row added or removed must change this count too.
static_assert(std::size(GroupRows) == 20);

// The M57 rows: a label and its edit or combo, or a group box and one of
// its check boxes (group-1 names).
constexpr ProtocolNames M57Rows[] = {
    {"MN5_Worck", "MN5_Worck_B"},
    {"MN5Blok_DI", "MN5Blok_DI3"},
    {"MN5Blok_DI", "MN5Blok_DI4"},
    {"MN5Blok_DI", "MN5Blok_DI7"},
    {"MN5Blok_DI", "MN5Blok_DI8"},
    {"MN5Blok_DI", "MN5Blok_DI9"},
    {"MN5Blok_DI", "MN5Blok_DI10"},
    {"MN5Blok_DI", "MN5Blok_DI11"},
    {"MN5Blok_DI", "MN5Blok_DI12"},
    {"MN5_I", "MN5_I_T"},
    {"MN5_T", "MN5_T_T"},
    {"MN5_Behaviour", "MN5_Behaviour_B"},
    {"MN5_Acceler_En", "MN5_Acceler_En_B"},
    {"MN5_Acceler", "MN5_Acceler_T"},
    {"MN5_Start_APV", "MN5_Start_APV_B"},
    {"MN5_Dirrect", "MN5_Dirrect_B"},
    {"MN5_Blok", "MN5_Blok_B"},
    {"MN5_OutputRele", "MN5_OutputReleKL1"},
    {"MN5_OutputRele", "MN5_OutputReleKL4"},
    {"MN5_OutputRele", "MN5_OutputReleKL6"},
    {"MN5_OutputRele", "MN5_OutputReleKL7"},
    {"MN5_OutputRele", "MN5_OutputReleKL9"},
    {"MN5_OutputRele", "MN5_OutputReleKL10"},
    {"MN5_OutputRele", "MN5_OutputReleKL11"},
    {"MN5_OutputRele", "MN5_OutputReleKL12"},
    {"MN5_LZSOutputRele", "MN5_LZSOutputReleKL3"},
    {"MN5_LZSOutputRele", "MN5_LZSOutputReleKL6"},
    {"MN5_UROVRele", "MN5_UROVReleKL4"},
    {"MN5_UROVRele", "MN5_UROVReleKL7"},
};

}  // namespace

// For the fault locator, the rows are built by name: the KKOM current pair first, then sections 1
// to 5, each section giving its UREZ pair followed by its LENGCH pair. That makes eleven items, in
// the order KKOM, UREZ_1, LENGCH_1, UREZ_2 and so on up to LENGCH_5.
ProtocolItems TMN5Page::ProtocolRows(ProtocolPart part) const {
  if (part == ProtocolPart::FaultLocator) {
    std::vector<std::pair<std::string, std::string>> rows = {{"MN5_KKOM_F_CUR1_L", "MN5_KKOM_F_CUR_T"}};
    for (int n = 1; n <= 5; ++n) {
      rows.emplace_back(Named("MN5_UREZ_#_UCH_L", n), Named("MN5_UREZ_#_UCH_T", n));
      rows.emplace_back(Named("MN5_LENGCH_#_UCH_L", n), Named("MN5_LENGCH_#_UCH_T", n));
    }
    ProtocolItems items;
    for (const auto& [caption, value] : rows)
      items.push_back({&ProtocolControl(Host.Window(), caption), &ProtocolControl(Host.Window(), value)});
    return items;
  }
  // Every other part comes from its table in Parts.
  for (const Part& p : Parts)
    if (p.part == part) return ProtocolItemsOf(Host.Window(), p.rows);
  return {};
}

// The title is GroupBoxDI<g>. Check-box rows carry a null value, and the purpose row a null
// caption. For example, group 7 yields 22 rows, while group 9 yields 23 because of its purpose
// row.
TMN5Page::ProtocolInputBlock TMN5Page::ProtocolInput(int g) const {
  ProtocolInputBlock b{&ProtocolControl(Host.Window(), Named("GroupBoxDI#", g)), {}};
  const bool purpose = g >= FirstPurposeGroup && g <= LastPurposeGroup;
  for (const InputRow& r : InputBlock) {
    if (!r.caption) {
      // For groups outside 8 to 10, the purpose row is skipped entirely rather than added with
      // null controls.
      if (purpose) b.rows.push_back({r.prefix, nullptr, &ProtocolControl(Host.Window(), Named(r.value, g))});
      continue;
    }
    b.rows.push_back({r.prefix, &ProtocolControl(Host.Window(), Named(r.caption, g)),
                      r.value ? &ProtocolControl(Host.Window(), Named(r.value, g)) : nullptr});
  }
  return b;
}

// The result is grouped by kind rather than by relay. out[0] holds the closing-time pairs of every
// relay in the order given, out[1] the mode pairs and out[2] the drop-out pairs. For example,
// relays {3, 4} put MN5KL3_R_L/B and then MN5KL4_R_L/B into out[1].
std::array<ProtocolItems, 3> TMN5Page::ProtocolRelayTimes(std::span<const int> relays) const {
  static constexpr std::pair<const char*, const char*> Runs[] = {
      {"MN5T_KL_#_L", "MN5T_KL_#_T"}, {"MN5KL#_R_L", "MN5KL#_R_B"}, {"MN5T_P_KL_#_L", "MN5T_P_KL_#_T"}};
  std::array<ProtocolItems, 3> out;
  for (size_t i = 0; i < out.size(); ++i)
    for (int k : relays)
      out[i].push_back({&ProtocolControl(Host.Window(), Named(Runs[i].first, k)), &ProtocolControl(Host.Window(), Named(Runs[i].second, k))});
  return out;
}

std::vector<const TCheckBox*> TMN5Page::ProtocolAssignment() const {
  std::vector<const TCheckBox*> boxes;
  // The boxes run from MN5Conf_OutputReleKL3 to MN5Conf_OutputReleKL16, in the order of
  // AssignmentRelays.
  for (int k : AssignmentRelays) boxes.push_back(&ProtocolBox(Host.Window(), Named("MN5Conf_OutputReleKL#", k)));
  return boxes;
}

TMN5Page::ProtocolEditor TMN5Page::ProtocolEditorRows(int group) const {
  // This maps a group-1 name to the matching control of the requested group through EditorName.
  const auto c = [&](const String& group1Name) -> const TControl* {
    return &ProtocolControl(Host.Window(), EditorName(group1Name, group));
  };
  // The title and FR5_Box are looked up for every group, whatever rows follow.
  ProtocolEditor e{c("MN5_Setting_Group"), c("FR5_Box"), {}};
  for (const GroupRow& row : GroupRows) {
    ProtocolEditorRow r{row.guard, c(row.caption), nullptr, {}};
    if (row.guard == Guard::Boxes) {
      for (int box : row.boxes)
        r.boxes.push_back(&dynamic_cast<const TCheckBox&>(*c(row.value + std::to_string(box))));
    } else {
      // Field and Fr5Field rows both take a single value control, and the guard is passed on
      // unchanged.
      r.value = c(row.value);
    }
    e.rows.push_back(std::move(r));
  }
  return e;
}

ProtocolItems TMN5Page::ProtocolM57Rows(int group) const {
  // Group 1 uses the names as listed, and any other group appends "_2", as in "MN5Blok_DI7_2".
  // EditorName is not used here.
  const String suffix = group == 1 ? "" : "_2";
  ProtocolItems items;
  // Each check-box row repeats its group box as the caption, so MN5Blok_DI appears as the caption
  // of eight items.
  for (const ProtocolNames& r : M57Rows)
    items.push_back({&ProtocolControl(Host.Window(), r.caption + suffix), &ProtocolControl(Host.Window(), r.value + suffix)});
  return items;
}
