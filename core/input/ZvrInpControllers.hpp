/*
 * Plain sample records, one member per kind of device, with every value zero until filled. A
 * device receives a pointer to the whole record at the start of a frame, can call its kind's
 * callback to refresh its own member in place, and then reads that member. The callbacks are
 * static, so one registration serves every Controllers object, while the samples belong to the
 * single object.
 */
#pragma once
// The state of every kind of input device for one frame, filled by the frontend before the
// frame, with one poll callback per kind through which a device asks for fresh data.

#include <cstdint>

#include "api/ZvrApiCallback.hpp"

namespace Vud {
namespace Core {
namespace Input {

struct Controllers {
  // A callback returning false makes the device keep its previous sample.
  template <class Kind, class... Extra>
  using PollCallback = Api::Callback<bool (*)(void* userData, Kind& kind, Extra... extra)>;

  struct Pad {
    // One bit per button, so held buttons combine by OR: A with RIGHT is 0x01 | 0x80 = 0x81.
    enum Button : std::uint32_t {
      A = 0x01,
      B = 0x02,
      SELECT = 0x04,
      START = 0x08,
      UP = 0x10,
      DOWN = 0x20,
      LEFT = 0x40,
      RIGHT = 0x80
    };
    // A bit of mic, not of buttons, where the same value 0x04 means SELECT.
    enum : std::uint32_t { MIC = 0x04 };

    std::uint32_t buttons = 0;
    std::uint32_t mic = 0;
    std::uint32_t allowSimulAxes = 0;

    // Extra argument: the pad index 0-3.
    static inline PollCallback<Pad, unsigned> callback;
  };

  struct Zapper {
    // x >= 256 or y >= 240 aims off the screen.
    std::uint32_t x = 0, y = 0, fire = 0;
    // The callback gets the record by reference and writes the new aim straight into it.
    static inline PollCallback<Zapper> callback;
  };

  struct Paddle {
    std::uint32_t x = 0, button = 0;
    static inline PollCallback<Paddle> callback;
  };

  struct PowerPad {
    enum : unsigned { NUM_SIDE_A_BUTTONS = 12, NUM_SIDE_B_BUTTONS = 8 };
    // One flag per button, indexed from 0: sideA ends at index 11 and sideB at index 7.
    bool sideA[NUM_SIDE_A_BUTTONS] = {};
    bool sideB[NUM_SIDE_B_BUTTONS] = {};
    static inline PollCallback<PowerPad> callback;
  };

  struct PowerGlove {
    // Signed bytes, so each value ranges from -128 to 127 and starts at the centre.
    std::int8_t x = 0, y = 0, distance = 0, wrist = 0;
    std::uint32_t gesture = 0, buttons = 0;
    static inline PollCallback<PowerGlove> callback;
  };

  struct Mouse {
    std::uint32_t x = 0, y = 0, button = 0;
    static inline PollCallback<Mouse> callback;
  };

  struct FamilyTrainer {
    enum : unsigned { NUM_SIDE_A_BUTTONS = 12, NUM_SIDE_B_BUTTONS = 8 };
    bool sideA[NUM_SIDE_A_BUTTONS] = {};
    bool sideB[NUM_SIDE_B_BUTTONS] = {};
    static inline PollCallback<FamilyTrainer> callback;
  };

  struct FamilyKeyboard {
    // The callback is told which row and half is wanted, so it can refresh just the keys about to
    // be read.
    enum : unsigned { NUM_PARTS = 12 };
    std::uint8_t parts[NUM_PARTS] = {};
    // Extra arguments: the row and the column half.
    static inline PollCallback<FamilyKeyboard, unsigned, unsigned> callback;
  };

  struct SuborKeyboard {
    enum : unsigned { NUM_PARTS = 12 };
    std::uint8_t parts[NUM_PARTS] = {};
    static inline PollCallback<SuborKeyboard, unsigned, unsigned> callback;
  };

  struct DoremikkoKeyboard {
    // The device passes on only bits 1 to 4 (mask 0x1E). It reads this value even after the
    // callback returns false, so whatever is left here is what the game sees.
    std::uint32_t keys = 0;
    // Extra arguments: the part and the mode.
    static inline PollCallback<DoremikkoKeyboard, unsigned, unsigned> callback;
  };

  struct HoriTrack {
    std::uint32_t x = 0, y = 0, buttons = 0, mode = 0;
    static inline PollCallback<HoriTrack> callback;
  };

  struct Pachinko {
    std::uint32_t buttons = 0;
    std::int32_t throttle = 0;
    static inline PollCallback<Pachinko> callback;
  };

  struct VsSystem {
    // Separate bits, so both coins in one frame are 0x20 | 0x40 = 0x60.
    enum : std::uint32_t { COIN_1 = 0x20, COIN_2 = 0x40 };
    std::uint32_t insertCoin = 0;
    static inline PollCallback<VsSystem> callback;
  };

  struct OekaKidsTablet {
    std::uint32_t x = 0, y = 0, button = 0;
    static inline PollCallback<OekaKidsTablet> callback;
  };

  struct KonamiHyperShot {
    std::uint32_t buttons = 0;
    static inline PollCallback<KonamiHyperShot> callback;
  };

  struct BandaiHyperShot {
    // An x of 256 or more, or a y of 240 or more, aims off the screen. Both are unsigned, so a
    // negative coordinate stored here becomes a huge number and also counts as off the screen. For
    // fire and move any nonzero value means pressed.
    std::uint32_t x = 0, y = 0, fire = 0, move = 0;
    static inline PollCallback<BandaiHyperShot> callback;
  };

  struct CrazyClimber {
    // Bits 4 and 5 are one pair of opposites and bits 6 and 7 the other; the device drops a pair
    // when both of its bits are set.
    std::uint32_t left = 0, right = 0;
    static inline PollCallback<CrazyClimber> callback;
  };

  // Extra argument of the next four: the selection bits written to $4016.
  struct Mahjong {
    std::uint32_t buttons = 0;
    static inline PollCallback<Mahjong, unsigned> callback;
  };

  struct ExcitingBoxing {
    std::uint32_t buttons = 0;
    static inline PollCallback<ExcitingBoxing, unsigned> callback;
  };

  struct TopRider {
    std::uint32_t buttons = 0;
    static inline PollCallback<TopRider> callback;
  };

  struct PokkunMoguraa {
    std::uint32_t buttons = 0;
    static inline PollCallback<PokkunMoguraa, unsigned> callback;
  };

  struct PartyTap {
    std::uint32_t units = 0;
    static inline PollCallback<PartyTap, unsigned> callback;
  };

  struct KaraokeStudio {
    std::uint32_t buttons = 0;
    static inline PollCallback<KaraokeStudio> callback;
  };

  // Also the bound of the index given to the pad callback.
  enum : unsigned { NUM_PADS = 4 };

  // All pads share one type and so one callback, which tells them apart by its index argument.
  Pad pad[NUM_PADS];
  Zapper zapper;
  Paddle paddle;
  PowerPad powerPad;
  PowerGlove powerGlove;
  Mouse mouse;
  FamilyTrainer familyTrainer;
  FamilyKeyboard familyKeyboard;
  SuborKeyboard suborKeyboard;
  DoremikkoKeyboard doremikkoKeyboard;
  HoriTrack horiTrack;
  Pachinko pachinko;
  VsSystem vsSystem;
  OekaKidsTablet oekaKidsTablet;
  KonamiHyperShot konamiHyperShot;
  BandaiHyperShot bandaiHyperShot;
  CrazyClimber crazyClimber;
  Mahjong mahjong;
  // ExcitingBoxing names this member through a pointer to member, so its name and type are tied to
  // that device.
  ExcitingBoxing excitingBoxing;
  TopRider topRider;
  PokkunMoguraa pokkunMoguraa;
  PartyTap partyTap;
  KaraokeStudio karaokeStudio;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
