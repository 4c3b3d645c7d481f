/*
 * Describes the core options to the frontend and turns the chosen texts into settings. Register
 * hands over the definition tables, or builds one text per option from the English table for a
 * frontend without the option interface. Apply asks for each value by key and passes it to the
 * emulator, the machine, the glue or the input mapper. It needs a machine in the glue, and its
 * order counts: the region decides the length of the audio record, and the filter decides the
 * width that the render state takes at the end. A missing answer is no error: the setting in force
 * stays.
 */
#include "frontend/ZvrRetroOptions.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/ZvrApiInput.hpp"
#include "api/ZvrApiSound.hpp"
#include "api/ZvrApiVideo.hpp"
#include "frontend/ZvrRetroGlue.hpp"
#include "frontend/ZvrRetroInput.hpp"
#include "frontend/ZvrRetroPalettes.hpp"

namespace Vud {
namespace Retro {

namespace {

// Keys and value texts are what Apply reads back letter for letter, so a change here needs the
// same change there. The second text of a value is only its label; null shows the value itself.
// The extra last entry with its null key ends the table, for the frontend and for the loop in
// RegisterVariables.
retro_core_option_definition optionsEnglish[Options::COUNT + 1] = {
    {"zenvoria_tesmar_ntsc_filter",
     "Tesmar NTSC Filter",
     "Enable Tesmar NTSC filters.",
     {{"disabled", nullptr},
      {"composite", "Composite Video"},
      {"svideo", "S-Video"},
      {"rgb", "RGB SCART"},
      {"monochrome", "Monochrome"},
      {nullptr, nullptr}},
     "disabled"},
    {"zenvoria_palette",
     "Palette",
     "Choose which color palette is going to be used.",
     {{"cxa2025as", "CXA2025AS"},
      {"consumer", "Consumer"},
      {"canonical", "Canonical"},
      {"alternative", "Alternative"},
      {"rgb", "RGB"},
      {"pal", "PAL"},
      {"composite-direct-qlx", "Composite Direct Qlx"},
      {"pvm-style-d93-qlx", "PVM-style D93 Qlx"},
      {"ntsc-hardware-qlx", "NTSC hardware Qlx"},
      {"vud-classic-qlx-fs", "VUD Classic Qlx FS"},
      {"raw", "Raw"},
      {"custom", "Custom"},
      {nullptr, nullptr}},
     "cxa2025as"},
    {"zenvoria_nospritelimit",
     "Remove Sprite Limit",
     "Remove 8-sprites-per-scanline hardware limit.",
     {{"disabled", nullptr}, {"enabled", nullptr}, {nullptr, nullptr}},
     "disabled"},
    {"zenvoria_overclock",
     "CPU Speed (Overclock)",
     "Overclock the emulated CPU.",
     {{"1x", nullptr}, {"2x", nullptr}, {nullptr, nullptr}},
     "1x"},
    {"zenvoria_select_adapter",
     "4 Player Adapter",
     "Manually select a 4 Player Adapter if needed. Some games will not recognize the adapter correctly through "
     "the ZvrDatabase.xml database, this option should help fix that.",
     {{"auto", "Auto"}, {"ntsc", "NTSC"}, {"famicom", "Famicom"}, {nullptr, nullptr}},
     "auto"},
    {"zenvoria_fds_auto_insert",
     "FDS Auto Instert",
     "Automatically insert first FDS disk on reset.",
     {{"disabled", nullptr}, {"enabled", nullptr}, {nullptr, nullptr}},
     "enabled"},
    {"zenvoria_overscan_v",
     "Mask Overscan (Vertical)",
     "Mask out (vertically) the potentially random glitchy video output that would have been hidden by the bezel "
     "around the edge of a standard-definition television screen.",
     {{"enabled", nullptr}, {"disabled", nullptr}, {nullptr, nullptr}},
     "enabled"},
    {"zenvoria_overscan_h",
     "Mask Overscan (Horizontal)",
     "Mask out (horizontally) the potentially random glitchy video output that would have been hidden by the bezel "
     "around the edge of a standard-definition television screen.",
     {{"enabled", nullptr}, {"disabled", nullptr}, {nullptr, nullptr}},
     "disabled"},
    {"zenvoria_aspect",
     "Preferred Aspect Ratio",
     "Choose the preferred aspect ratio. Lumiframe's aspect ratio must be set to Core provided in the Video "
     "seetings. 'auto' will use the ZvrDatabase.xml database file for aspect ratio autodetection. If there is no "
     "database present it will default to NTSC for 'auto'.",
     {{"auto", "Auto"}, {"ntsc", "NTSC"}, {"pal", "PAL"}, {"4:3", "4:3"}, {nullptr, nullptr}},
     "auto"},
    {"zenvoria_genie_distortion",
     "Game Genie Sound Distortion",
     "The Game Genie cheat device could inadvertently introduce sound distortion in games. By enabling this, you "
     "can simulate the distortion it would add to a game's sound.",
     {{"disabled", nullptr}, {"enabled", nullptr}, {nullptr, nullptr}},
     "disabled"},
    {"zenvoria_favored_system",
     "System Region",
     "Choose which region the system is from. 'Auto' will use the ZvrDatabase.xml database file for region "
     "autodetection. If there is no database present it will default to NTSC for 'Auto'.",
     {{"auto", "Auto"}, {"ntsc", "NTSC"}, {"pal", "PAL"}, {"famicom", "Famicom"}, {"dendy", "Dendy"},
      {nullptr, nullptr}},
     "auto"},
    {"zenvoria_ram_power_state",
     "RAM Power-on State",
     "",
     {{"0x00", nullptr}, {"0xFF", nullptr}, {"random", "Random"}, {nullptr, nullptr}},
     "0x00"},
    {"zenvoria_button_shift",
     "Shift Buttons Clockwise",
     "Rotate A/B/X/Y button clockwise.",
     {{"disabled", nullptr}, {"enabled", nullptr}, {nullptr, nullptr}},
     "disabled"},
    {"zenvoria_turbo_pulse",
     "Turbo Pulse Speed",
     "Set the turbo pulse speed for the Turbo B and Turbo A buttons.",
     {{"2", nullptr},
      {"3", nullptr},
      {"4", nullptr},
      {"5", nullptr},
      {"6", nullptr},
      {"7", nullptr},
      {"8", nullptr},
      {"9", nullptr},
      {nullptr, nullptr}},
     "2"},
    {nullptr, nullptr, nullptr, {{nullptr, nullptr}}, nullptr},
};

// Goes to the frontend beside the English table, not in its place: entries are matched by key, so
// keys and value texts must equal the English ones. For an empty value list or a null default the
// frontend falls back on the English entry.
retro_core_option_definition optionsTurkish[Options::COUNT + 1] = {
    {"zenvoria_tesmar_ntsc_filter",
     "Tesmar NTSC Filtresi",
     "Tesmar NTSC filtrelerini etkinleştirin.",
     {{"disabled", "Devre Dışı"},
      {"composite", "Kompozit Video"},
      {"svideo", "S-Video"},
      {"rgb", "RGB SCART"},
      {"monochrome", "Tek renkli"},
      {nullptr, nullptr}},
     nullptr},
    {"zenvoria_palette",
     "Palet",
     "Hangi renk paletinin kullanılacağını seçin.",
     {{"cxa2025as", "CXA2025AS"},
      {"consumer", "Consumer"},
      {"canonical", "Standart"},
      {"alternative", "Alternatif"},
      {"rgb", "RGB"},
      {"pal", "PAL"},
      {"composite-direct-qlx", "Doğrudan Kompozit Qlx"},
      {"pvm-style-d93-qlx", "PVM-style D93 Qlx"},
      {"ntsc-hardware-qlx", "NTSC donanım Qlx"},
      {"vud-classic-qlx-fs", "VUD Klasik Qlx FS"},
      {"raw", "Raw"},
      {"custom", "Özel"},
      {nullptr, nullptr}},
     nullptr},
    {"zenvoria_nospritelimit",
     "Sprite Limitini Kaldır",
     "Tarama başına 8 sprite donanım sınırını kaldır.",
     {{nullptr, nullptr}},
     nullptr},
    {"zenvoria_overclock", "CPU Hızı (Hız aşırtma)", "Öykünülmüş CPU'ya hız aşırtma uygula.", {{nullptr, nullptr}},
     nullptr},
    {"zenvoria_select_adapter",
     "4 Oyuncu Adaptörü",
     "Gerekirse manuel olarak bir 4 Oyuncu Adaptörü seçin. Bazı oyunlar bağdaştırıcıyı ZvrDatabase.xml "
     "veritabanıyla doğru bir şekilde tanıyamayabilir, bu seçenek bunu düzeltmeye yardımcı olur.",
     {{"auto", "Otomatik"}, {"ntsc", "NTSC"}, {"famicom", "Famicom"}, {nullptr, nullptr}},
     nullptr},
    {"zenvoria_fds_auto_insert",
     "FDS Otomatik Ekleme",
     "Yeniden başlatmada ilk FDS diskini otomatik olarak yerleştirir.",
     {{nullptr, nullptr}},
     nullptr},
    {"zenvoria_overscan_v",
     "Aşırı Taşmayı Maskele (Dikey)",
     "Standart tanımlı bir televizyon ekranının kenarı çevresinde çerçeve tarafından gizlenmiş olabilecek "
     "potansiyel olarak rastgele aksaklık video çıkışını maskeleyin (dikey olarak).",
     {{nullptr, nullptr}},
     nullptr},
    {"zenvoria_overscan_h",
     "Aşırı Taşmayı Maskele (Yatay)",
     "Standart tanımlı bir televizyon ekranının kenarı çevresinde çerçeve tarafından gizlenmiş olabilecek "
     "rastgele aksaklıklı video çıkışını maskeleyin (yatay olarak).",
     {{nullptr, nullptr}},
     nullptr},
    {"zenvoria_aspect",
     "Tercih Edilen En Boy Oranı",
     "Tercih edilen en boy oranını seçin. Lumiframe'ın en boy oranı, Video ayarlarında 'Çekirdek Tarafından "
     "Sağlanan'  olarak ayarlanmalıdır. 'Otomatik', en-boy oranı otomatik belirlemesi için ZvrDatabase.xml "
     "veritabanını kullanır. Eğer mevcut bir veritabanı yoksa, 'Otomatik' için NTSC'ye varsayılan olacaktır.",
     {{"auto", "Otomatik"}, {"ntsc", "NTSC"}, {"pal", "PAL"}, {"4:3", "4:3"}, {nullptr, nullptr}},
     nullptr},
    {"zenvoria_genie_distortion",
     "Game Genie Ses Bozulma",
     "Game Genie hile cihazı yanlışlıkla oyunlarda ses bozulmalarına neden olabilir. Bunu etkinleştirerek, oyun "
     "sesine ekleyeceği bozulmayı taklit edebilirsiniz.",
     {{nullptr, nullptr}},
     nullptr},
    {"zenvoria_favored_system",
     "Sistem Bölgesi",
     "Sistemin hangi bölgeden olacağını seçin. 'Otomatik' bölgenin otomatik belirlenmesi için ZvrDatabase.xml "
     "veritabanı dosyasını kullanır. Eğer mevcut bir veritabanı yoksa, 'Otomatik' için NTSC'ye varsayılan "
     "olacaktır.",
     {{"auto", "Otomatik"}, {"ntsc", "NTSC"}, {"pal", "PAL"}, {"famicom", "Famicom"}, {"dendy", "Dendy"},
      {nullptr, nullptr}},
     nullptr},
    {"zenvoria_ram_power_state",
     "Açılıştaki RAM Durumu",
     "",
     {{"0x00", nullptr}, {"0xFF", nullptr}, {"random", "Rastgele"}, {nullptr, nullptr}},
     nullptr},
    {"zenvoria_button_shift",
     "A/B/X/Y Saat Yönünde Kaydırma",
     "A/B/X/Y tuşlarını saat yönünde çevirir.",
     {{nullptr, nullptr}},
     nullptr},
    {"zenvoria_turbo_pulse",
     "Turbo Pulse Speed",
     "Turbo B ve Turbo A düğmeleri için turbo hızını ayarlayın.",
     {{nullptr, nullptr}},
     nullptr},
    {nullptr, nullptr, nullptr, {{nullptr, nullptr}}, nullptr},
};

// The older variable form: "Label; default|other|other".
std::string VariableText(const retro_core_option_definition& option) {
  const retro_core_option_value* values = option.values;
  // Stays 0 when no value matches the default, so the first value then takes that role.
  unsigned defaultIndex = 0;
  for (unsigned n = 0; values[n].value; ++n) {
    if (option.default_value && std::strcmp(values[n].value, option.default_value) == 0) {
      defaultIndex = n;
      break;
    }
  }
  // This form has no field for the default; the first value after the semicolon is it. The disk
  // auto-insert option lists disabled before enabled but defaults to enabled, so its text ends in
  // "enabled|disabled".
  std::string text = option.desc;
  text += "; ";
  // Needs at least one value, since a null pointer must not be appended to a string;
  // RegisterVariables checks that before the call.
  text += values[defaultIndex].value;
  for (unsigned n = 0; values[n].value; ++n) {
    if (n != defaultIndex) {
      text += '|';
      text += values[n].value;
    }
  }
  return text;
}

void RegisterVariables(const Host& host) {
  try {
    std::vector<std::string> texts;
    // The variables point into these strings. Growing the vector would move them, and a short
    // string can keep its characters inside the object, so its pointer would dangle. Room for
    // every option up front rules that out.
    texts.reserve(Options::COUNT);
    std::vector<retro_variable> variables;
    for (const retro_core_option_definition* option = optionsEnglish; option->key; ++option) {
      const char* value = nullptr;
      if (option->desc && option->values[0].value) {
        texts.push_back(VariableText(*option));
        value = texts.back().c_str();
      }
      variables.push_back({option->key, value});
    }
    variables.push_back({nullptr, nullptr});
    host.Environment(RETRO_ENVIRONMENT_SET_VARIABLES, variables.data());
  } catch (const std::bad_alloc&) {
    // Without the memory the options simply stay unregistered.
  }
}

// The chosen value text, or null when the frontend gave none.
const char* Read(const Host& host, const char* key) {
  // The value starts as null, so a frontend that accepts the call without filling it in also
  // yields null. Apply uses each answer before it asks for the next.
  retro_variable variable{key, nullptr};
  if (!host.Environment(RETRO_ENVIRONMENT_GET_VARIABLE, &variable))
    return nullptr;
  return variable.value;
}

// A null value equals nothing, so callers can pass on what Read returned unchecked.
bool Is(const char* value, const char* text) { return value && std::strcmp(value, text) == 0; }

// Settles the favoured system and isPal, from which SamplesPerFrame follows. The machine must
// exist, as it is used without a check. An unknown text keeps the machine's current mode but takes
// the NTSC system.
void ApplyRegion(Glue& glue, const char* value) {
  Api::Machine& machine = *glue.machine;
  // Without an answer the machine keeps its mode, and the frame its length.
  glue.isPal = machine.GetMode() == Api::Machine::MODE_PAL;
  if (!value)
    return;
  struct Choice {
    const char* text;
    Core::FavoredSystem favored;
    bool pal;
  };
  // Dendy counts as PAL here: it gets the PAL mode and 960 samples a frame, and differs from pal
  // only in the favoured system.
  static const Choice choices[] = {{"ntsc", Core::FAVORED_VUD_NTSC, false},
                                   {"pal", Core::FAVORED_VUD_PAL, true},
                                   {"famicom", Core::FAVORED_FAMICOM, false},
                                   {"dendy", Core::FAVORED_DENDY, true}};
  if (Is(value, "auto")) {
    // The mode is read back after it is set, so isPal follows the mode the machine reports and not
    // the one asked for.
    machine.SetMode(machine.GetDesiredMode());
    glue.isPal = machine.GetMode() == Api::Machine::MODE_PAL;
    glue.favoredSystem = glue.isPal ? Core::FAVORED_VUD_PAL : Core::FAVORED_VUD_NTSC;
  } else {
    glue.favoredSystem = Core::FAVORED_VUD_NTSC;
    for (const Choice& choice : choices) {
      if (Is(value, choice.text)) {
        glue.favoredSystem = choice.favored;
        glue.isPal = choice.pal;
      }
    }
  }
  // Brings a named region to the machine; for auto it repeats the mode just read back.
  machine.SetMode(glue.isPal ? Api::Machine::MODE_PAL : Api::Machine::MODE_NTSC);
}

// The kind is what glue.ntscFilter stores, with 0 for no filter. Where setsLevels is false,
// saturation is the only level used.
struct FilterRow {
  const char* text;
  int kind;
  bool setsLevels;
  int sharpness, resolution, bleed, artifacts, fringing, saturation;
};

// The disabled row must stay first, because ApplyFilter falls back on row 0.
const FilterRow filterRows[] = {
    {"disabled", 0, false, 0, 0, 0, 0, 0, 0},          {"composite", 2, true, 0, 0, 0, 0, 0, 0},
    {"svideo", 3, true, 20, 20, 0, -100, -100, 0},     {"rgb", 4, true, 20, 70, -100, -100, -100, 0},
    {"monochrome", 5, true, 0, 0, 0, 5, 5, -100},
};

void ApplyFilter(Glue& glue, const char* value) {
  const FilterRow* chosen = nullptr;
  for (const FilterRow& row : filterRows) {
    if (Is(value, row.text))
      chosen = &row;
  }
  // Without a known text the row of the current kind is taken, so a missing answer applies the
  // filter in force again and does not switch it off.
  if (!chosen) {
    for (const FilterRow& row : filterRows) {
      if (row.kind == glue.ntscFilter)
        chosen = &row;
    }
  }
  if (!chosen)
    chosen = &filterRows[0];
  glue.ntscFilter = chosen->kind;
  Api::Video video(glue.emulator);
  if (chosen->setsLevels) {
    video.SetSharpness(chosen->sharpness);
    video.SetColorResolution(chosen->resolution);
    video.SetColorBleed(chosen->bleed);
    video.SetColorArtifacts(chosen->artifacts);
    video.SetColorFringing(chosen->fringing);
  }
  // Set for every row: going from monochrome to disabled must take saturation from -100 back to 0,
  // although the disabled row leaves the other levels alone.
  video.SetSaturation(chosen->saturation);
  // ApplyRenderState takes this width, and ReplaceVideo derives its pitch from it: 602 * 4 = 2408
  // bytes a line with a filter, 256 * 4 = 1024 without.
  glue.videoWidth = glue.ntscFilter ? Glue::MAX_WIDTH : Glue::NTSC_WIDTH;
}

void ApplyPalette(Glue& glue, const char* value) {
  // Besides keeping the palette, this protects Palettes::BuiltIn, which hands the name straight to
  // strcmp.
  if (!value)
    return;
  Api::Video video(glue.emulator);
  Api::Video::Palette palette(glue.emulator);
  struct Decoded {
    const char* text;
    Core::Video::DecoderPreset preset;
  };
  // Option texts and presets do not pair up by name: consumer takes DECODER_ALTERNATIVE, while
  // alternative takes DECODER_STANDARD_BOOST_YELLOW.
  static const Decoded decoded[] = {{"consumer", Core::Video::DECODER_ALTERNATIVE},
                                    {"canonical", Core::Video::DECODER_STANDARD},
                                    {"alternative", Core::Video::DECODER_STANDARD_BOOST_YELLOW}};
  for (const Decoded& choice : decoded) {
    if (Is(value, choice.text)) {
      palette.SetMode(Api::Video::Palette::MODE_YUV);
      video.SetDecoder(Api::Video::Decoder(choice.preset));
      return;
    }
  }
  // BuiltIn returns null for names outside its six looks, so raw and custom fall through to their
  // own branches. The first hit computes all the tables at once; they then stay until the program
  // ends, so the pointer does not go stale. A text that fits no branch leaves the palette as it
  // is.
  if (Is(value, "rgb")) {
    palette.SetMode(Api::Video::Palette::MODE_RGB);
  } else if (Palettes::Table table = Palettes::BuiltIn(value)) {
    palette.SetMode(Api::Video::Palette::MODE_CUSTOM);
    palette.SetCustom(table, Api::Video::Palette::STD_PALETTE);
  } else if (Is(value, "raw")) {
    // The raw table has 512 entries and goes in as EXT_PALETTE; the other custom tables have 64
    // and go in as STD_PALETTE.
    palette.SetMode(Api::Video::Palette::MODE_CUSTOM);
    palette.SetCustom(Palettes::Raw(), Api::Video::Palette::EXT_PALETTE);
  } else if (Is(value, "custom")) {
    palette.SetMode(Api::Video::Palette::MODE_CUSTOM);
    palette.SetCustom(glue.customPalette, Api::Video::Palette::STD_PALETTE);
  }
}

void ApplyAdapter(Glue& glue, const char* value) {
  Api::Input input(glue.emulator);
  // Auto leaves ports 3 and 4 and the adapter to the emulator, while a named choice fixes all
  // three together. A null or unknown text changes no connection.
  if (Is(value, "auto")) {
    input.AutoSelectController(Api::Input::PORT_3);
    input.AutoSelectController(Api::Input::PORT_4);
    input.AutoSelectAdapter();
  } else if (Is(value, "ntsc") || Is(value, "famicom")) {
    input.ConnectController(Api::Input::PORT_3, Api::Input::PAD3);
    input.ConnectController(Api::Input::PORT_4, Api::Input::PAD4);
    input.ConnectAdapter(Is(value, "ntsc") ? Api::Input::ADAPTER_VUD : Api::Input::ADAPTER_FAMICOM);
  }
}

void ApplyRenderState(Glue& glue) {
  Api::Video::RenderState state;
  // Eight bits per colour in a 32-bit pixel, red in bits 16 to 23 and blue in the lowest.
  // DrawCross writes pixels of the same size.
  state.bits.mask.r = 0xFF0000;
  state.bits.mask.g = 0x00FF00;
  state.bits.mask.b = 0x0000FF;
  state.bits.count = 32;
  // Width and filter must agree, 602 with FILTER_NTSC and 256 with FILTER_NONE; ApplyFilter sets
  // both from one row, so it has to run first.
  state.width = static_cast<std::uint16_t>(glue.videoWidth);
  state.height = Glue::HEIGHT;
  state.filter = glue.ntscFilter ? Api::Video::RenderState::FILTER_NTSC : Api::Video::RenderState::FILTER_NONE;
  if (Api::Video(glue.emulator).SetRenderState(state) < 0)
    glue.host.Log(Host::LOG_WARN, "Zenvoria core rejected render state\n");
}

}  // namespace

void Options::Register(const Glue& glue) {
  unsigned version = 0;
  // The version stays 0 when the frontend does not answer or no callback is set, and that leads to
  // the older variables.
  if (glue.host.Environment(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version) && version >= 1) {
    retro_core_options_intl intl{optionsEnglish, nullptr};
    unsigned language = 0;
    // The local table stays null for English, for numbers outside 1 to 18 and for languages
    // without a table here; the frontend then has the English texts alone.
    if (glue.host.Environment(RETRO_ENVIRONMENT_GET_LANGUAGE, &language) && language >= 1 &&
        language < LANGUAGE_SLOTS)
      intl.local = language == RETRO_LANGUAGE_TURKISH ? optionsTurkish : nullptr;
    glue.host.Environment(RETRO_ENVIRONMENT_SET_CORE_OPTIONS_INTL, &intl);
  } else {
    RegisterVariables(glue.host);
  }
}

void Options::Apply(Glue& glue) {
  const Host& host = glue.host;
  // Options tested against both of their texts ignore anything else. Those that only check for
  // null, such as overscan and auto-insert, take every text but enabled as off.
  const char* value = Read(host, "zenvoria_button_shift");
  if (Is(value, "disabled") || Is(value, "enabled"))
    glue.inputMapper.Shift(Is(value, "enabled"));

  ApplyRegion(glue, Read(host, "zenvoria_favored_system"));
  // Must follow the region, as the new record's length comes from isPal: 960 samples for PAL, 800
  // otherwise.
  glue.ReplaceAudio();

  value = Read(host, "zenvoria_genie_distortion");
  if (Is(value, "disabled") || Is(value, "enabled"))
    Api::Sound(glue.emulator).SetGenie(Is(value, "enabled"));

  // The position in this list is the number handed to SetRamPowerState: 0x00 gives 0, 0xFF gives 1
  // and random gives 2. Reordering it would change what each text selects.
  static const char* const ramStates[] = {"0x00", "0xFF", "random"};
  value = Read(host, "zenvoria_ram_power_state");
  for (unsigned n = 0; n < 3; ++n) {
    if (Is(value, ramStates[n]))
      glue.machine->SetRamPowerState(n);
  }

  Api::Video video(glue.emulator);
  value = Read(host, "zenvoria_nospritelimit");
  if (Is(value, "disabled") || Is(value, "enabled"))
    video.EnableUnlimSprites(Is(value, "enabled"));
  value = Read(host, "zenvoria_overclock");
  if (Is(value, "1x") || Is(value, "2x"))
    video.EnableOverclocking(Is(value, "2x"));

  value = Read(host, "zenvoria_fds_auto_insert");
  if (value)
    glue.fdsAutoInsert = Is(value, "enabled");

  ApplyFilter(glue, Read(host, "zenvoria_tesmar_ntsc_filter"));
  ApplyPalette(glue, Read(host, "zenvoria_palette"));

  value = Read(host, "zenvoria_overscan_v");
  if (value)
    glue.overscanV = Is(value, "enabled");
  value = Read(host, "zenvoria_overscan_h");
  if (value)
    glue.overscanH = Is(value, "enabled");

  value = Read(host, "zenvoria_aspect");
  // An unknown text falls to ASPECT_AUTO, while a missing one keeps the current mode.
  if (value)
    glue.aspectRatioMode = Is(value, "ntsc")  ? Glue::ASPECT_NTSC
                           : Is(value, "pal") ? Glue::ASPECT_PAL
                           : Is(value, "4:3") ? Glue::ASPECT_4_3
                                              : Glue::ASPECT_AUTO;

  ApplyAdapter(glue, Read(host, "zenvoria_select_adapter"));

  value = Read(host, "zenvoria_turbo_pulse");
  // The definitions offer 2 to 9; the limits cover whatever else arrives. 300 becomes 255, a
  // negative number becomes 0, and so does a text without digits, for which strtol returns 0. The
  // clamp works on the long, before the cast could cut a large number. A pulse of 9 presses the
  // turbo button in one update of ten.
  if (value)
    glue.inputMapper.SetTurboPulse(static_cast<int>(std::clamp(std::strtol(value, nullptr, 10), 0L, 255L)));

  ApplyRenderState(glue);
}

}  // namespace Retro
}  // namespace Vud
