#pragma once
// Fixed data of the configuration page: design geometry, the item lists the
// set-ups fill (their order is the terminal's register format) and the rows
// of the section and function lists.
#include <array>
#include <initializer_list>

// The section area ScrollBox9 as designed.
constexpr int kSectionAreaHeight = 590;

// Input groups GroupBoxDI7..GroupBoxDI20 inside MN5OutputDI.
constexpr int kInputGroupTop = 102;
constexpr int kInputGroupPitch = 125;  // GroupBoxDI15 at 1102
constexpr int kInputGroupHeight = 119;
constexpr int kLedDesignTop = 104;
constexpr int kInputDIHeight = 1860;

constexpr const char* kInputD4DesignCaption = "Вход DI4";

// Relays with a mode list (no KL2, KL5, KL8).
constexpr std::array<int, 13> kModeRelays = {1, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16};
// Relays of the relay row of MN5Conf_OutputRele.
constexpr std::array<int, 12> kConfRelayBoxes = {3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16};

using Items = std::initializer_list<const char*>;

constexpr Items kOnOff = {"ОТКЛ", "ВКЛ"};
constexpr Items kMeasureType = {"Линейн", "Фазные"};
constexpr Items kInversion = {"Не инверт.", "Инверт."};
constexpr Items kRelayMode = {"Потенциальный", "Импульсный"};
constexpr Items kSpeeds = {"1200",  "2400",  "4800",  "9600",  "14400", "19200",
                           "28800", "38400", "57600", "76800", "115200"};
constexpr Items kSyncInputs = {"ОТКЛ", "DI3", "DI4",  "DI5",  "DI6",  "DI7",
                               "DI8",  "DI9", "DI10", "DI11", "DI12", "DI13"};
constexpr Items kSyncInputsM57 = {"ОТКЛ", "DI3", "DI4", "DI5", "DI6",
                                  "DI7",  "DI8", "DI9", "DI10"};
constexpr Items kInputs3To16 = {"DI3",  "DI4",  "DI5",  "DI6",  "DI7",  "DI8",  "DI9",
                                "DI10", "DI11", "DI12", "DI13", "DI14", "DI15", "DI16"};
constexpr Items kNoneAndInputs3To16 = {"Нет",  "DI3",  "DI4",  "DI5",  "DI6",
                                       "DI7",  "DI8",  "DI9",  "DI10", "DI11",
                                       "DI12", "DI13", "DI14", "DI15", "DI16"};
constexpr Items kNoneAndInputs3To11 = {"Нет", "DI3", "DI4", "DI5",  "DI6",
                                       "DI7", "DI8", "DI9", "DI10", "DI11"};
constexpr Items kInputD4 = {"Действ. на VD13", "VD13 + \"АЧР+ЧАПВ\""};
constexpr Items kInputD4FR5 = {"Внешн. защита", "АЧР+ЧАПВ"};
constexpr Items kPurposeDI4 = {"Внешняя защита", "\"АЧР+ЧАПВ\""};
constexpr Items kPurposeDI5 = {"Внешняя защита", "Включение ВВ"};
constexpr Items kPurposeDI6 = {"Внешняя защита", "Отключение ВВ"};
constexpr Items kStartStages = {"Откл", "МТЗ1", "МТЗ2", "МТЗ3", "МТЗ4"};
constexpr Items kStartStagesM57 = {"Откл", "МТЗ1", "МТЗ2", "МТЗ3"};

constexpr Items kSectionsMN5 = {"Общие настройки", "Входы DI",      "Выходы RL",
                                "Связь",           "Дата и время",  "НЦЭВО",
                                "ЗОЦН",            "Квитирование",  "Сигнализация",
                                "ОМП",             "Назв ст./подст."};
constexpr Items kSections9 = {"Общие настройки", "Входы DI",     "Выходы RL",
                              "Связь",           "Дата и время", "НЦЭВО",
                              "Квитирование",    "Сигнализация", "Назв ст./подст."};

// Function rows without the group number: "МТЗ 1" gives "МТЗ 1-1 " and
// "МТЗ 1-2 ".
constexpr Items kFunctionsMN5 = {"МТЗ 1", "МТЗ 2", "МТЗ 3", "МТЗ 4", "ЗНЗ 1", "ЗНЗ 2", "ОБР 1",
                                 "ОБР 2", "ЗМН 1", "ЗМН 2", "АПВ 1", "АПВ 2", "УРОВ 1"};
constexpr Items kFunctionsM57 = {"МТЗ 1", "МТЗ 2", "МТЗ 3", "ЗНЗ 1", "ЗНЗ 2",
                                 "ОБР 1", "ОБР 2", "АПВ 1", "АПВ 2", "УРОВ 1"};
constexpr Items kFunctionsFR5 = {"ДО 1",  "ДТ 1",  "МТЗ 1", "МТЗ 2", "МТЗ 3", "МТЗ 4", "ЗНЗ 1",
                                 "ЗНЗ 2", "ОБР 1", "ОБР 2", "АПВ 1", "АПВ 2", "УРОВ 1"};
