#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace zintor {

// The parameters of a control sequence (ESC [ ... final): numbers separated by ; whose parts are
// separated by :, after an optional private marker (< = > or ?).
class CsiParams {
 public:
  static constexpr int kParams = 3;  // parameters kept; later ones are read and dropped
  static constexpr int kParts = 4;   // parts kept of each parameter
  static constexpr int kLargest = 9999999;

  // False for bytes that are not numbers, ; and : (an intermediate byte, for one).
  bool Parse(std::string_view bytes);

  std::uint8_t Private() const { return private_; }
  // A part of a parameter, or `absent` where the sequence gives none.
  int Get(int param, int part, int absent) const {
    return v_[param][part] < 0 ? absent : v_[param][part];
  }
  // The parts of a parameter up to the first one missing.
  std::span<const int> Parts(int param) const;
  // One number and nothing else.
  bool Single() const { return v_[0][1] < 0 && v_[1][0] < 0 && v_[2][0] < 0; }

  // The second parameter of a key's sequence: its modifier bits (the number less one) and, as
  // its part, the kind of event (1 press, 2 repeat, 3 release).
  unsigned Mods() const {
    const int field = Get(1, 0, 1);
    return static_cast<unsigned>(field > 0 ? field - 1 : 0);
  }
  bool Release() const { return Get(1, 1, 1) == 3; }

 private:
  std::uint8_t private_ = 0;
  int v_[kParams][kParts] = {};  // -1 where absent
};

}  // namespace zintor
