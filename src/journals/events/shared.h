#pragma once
// Choice lists and source suffix sets that several event tables use.
#include "journals/events/engine.h"

namespace events {

inline constexpr Choice OffOn[] = {{0, "ОТКЛ"}, {1, "ВКЛ"}};

// Sources 250 (button), 251 (USB), 252 (RS-485).
inline constexpr Choice StandardSuffix[] = {{250, "от кнопки "}, {251, "по USB"}, {252, "по RS-485"}};

// Telecontrol command: no suffix for the button, RS-485 with a blank.
inline constexpr Choice TelecontrolSuffix[] = {{251, "по USB"}, {252, "по RS-485 "}};

// Breaker commands; the breaker-off command reads input 5 as "по DI6".
inline constexpr Choice BreakerOnSuffix[] = {{5, "по DI5"}, {250, "по кнопке"}, {251, "по USB"}, {252, "по RS-485"}};
inline constexpr Choice BreakerOffSuffix[] = {{5, "по DI6"}, {250, "по кнопке"}, {251, "по USB"}, {252, "по RS-485"}};

// Setting-group switch: the group as a value part, the source as a suffix.
inline constexpr Choice GroupSwitchPart[] = {{1, "1-ю "}, {2, "2-ю "}};
inline constexpr Choice GroupSwitchSuffix[] = {
    {3, "по DI3"}, {4, "по DI4"}, {5, "по DI5"}, {6, "по DI6"}, {7, "по DI7"},
    {8, "по DI8"}, {250, "в меню"}, {251, "по USB"}, {252, "по RS-485"},
};

// Terminal events: the measuring channel, the cleared journal and the clock
// change, appended to the event text by Value.
inline constexpr Choice ChannelPart[] = {{0, "Ia "}, {1, "Ib "}, {2, "Ic "}, {3, "I0 "},
                                         {4, "Ua "}, {5, "Ub "}, {6, "Uc "}, {7, "U0 "}};
inline constexpr Choice JournalPart[] = {{0, "аварий "}, {1, "событий "}, {2, "осциллограмм "}};
inline constexpr Choice SeasonPart[] = {{0, "на летнее"}, {1, "на зимнее"}};
// ЗОЦН from source 0 names no input; any other source is an input number.
inline constexpr Choice NoSuffixForSourceZero[] = {{0, ""}};

// Choice of the active setting group, and of an input (0: none).
inline constexpr Choice GroupChoiceList[] = {
    {0, "по напр. мощн."}, {1, "на 1-ю"},         {2, "на 2-ю"},         {3, "по входу DI3"},
    {4, "по входу DI4"},   {5, "по входу DI5"},   {6, "по входу DI6"},   {7, "по входу DI7"},
    {8, "по входу DI8"},   {9, "по входу DI9"},   {10, "по входу DI10"}, {11, "по входу DI11"},
    {12, "по входу DI12"}, {13, "по входу DI13"}, {14, "по входу DI14"}, {15, "по входу DI15"},
    {16, "по входу DI16"},
};
inline constexpr Choice InputChoiceList[] = {
    {0, "Нет"},            {1, "на 1-ю"},         {2, "на 2-ю"},         {3, "по входу DI3"},
    {4, "по входу DI4"},   {5, "по входу DI5"},   {6, "по входу DI6"},   {7, "по входу DI7"},
    {8, "по входу DI8"},   {9, "по входу DI9"},   {10, "по входу DI10"}, {11, "по входу DI11"},
    {12, "по входу DI12"}, {13, "по входу DI13"}, {14, "по входу DI14"}, {15, "по входу DI15"},
    {16, "по входу DI16"},
};

// Telecontrol is permitted by 255, not by 1.
inline constexpr Choice TelecontrolPermitList[] = {{0, "ОТКЛ"}, {255, "ВКЛ"}};
inline constexpr Choice InversionList[] = {{0, "не инвертировать"}, {1, "инвертировать"}};

// RS-485 speed index to baud.
inline constexpr Choice SpeedList[] = {
    {0, "1200"},   {1, "2400"},   {2, "4800"},   {3, "9600"},   {4, "14400"},  {5, "19200"},
    {6, "28800"},  {7, "38400"},  {8, "57600"},  {9, "76800"},  {10, "115200"},
};

// Time-current characteristics.
inline constexpr Choice CurveList[] = {
    {0, "Независимая"}, {1, "Норм. инверс."}, {2, "Сильно инверс."}, {3, "Черезв. инверс"},
    {4, "РТВ 1"},       {5, "РТ-80"},         {6, "Тепл. без пам."}, {7, "Тепл. с част. пам."},
};

// Start of a current stage by an undervoltage stage.
inline constexpr Choice VoltageStartList[] = {{0, "ОТКЛ"}, {1, "ЗМН1"}, {2, "ЗМН2"}};

// Logic of an undervoltage stage.
inline constexpr Choice LogicList[] = {{0, "И"}, {1, "ИЛИ"}};

// Side on which a current stage works.
inline constexpr Choice SideList[] = {{0, "ОТКЛ"}, {1, "Вкл. по стор. НН"}, {2, "Вкл. по стор. ВН"}};

// LED driven by an input: none or VD1 to VD18.
inline constexpr Choice LedList[] = {
    {0, "ОТКЛ"},  {1, "VD1"},   {2, "VD2"},   {3, "VD3"},   {4, "VD4"},   {5, "VD5"},   {6, "VD6"},
    {7, "VD7"},   {8, "VD8"},   {9, "VD9"},   {10, "VD10"}, {11, "VD11"}, {12, "VD12"}, {13, "VD13"},
    {14, "VD14"}, {15, "VD15"}, {16, "VD16"}, {17, "VD17"}, {18, "VD18"},
};

// LED of a protection function: none or VD1 to VD13.
inline constexpr Choices LedList13 = Choices(LedList).first(14);

// Operating mode of an output relay.
inline constexpr Choice RelayModeList[] = {{0, "потенциальный"}, {1, "импульсный"}};

}  // namespace events
