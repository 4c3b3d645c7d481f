#pragma once
// The plain filter: one palette look-up per pixel at 256 x 240.

#include "core/ZvrVideoRenderer.hpp"

namespace Vud {
namespace Core {
namespace Video {

class Renderer::FilterNone : public Renderer::Filter {
 public:
  explicit FilterNone(const RenderState& renderState) : Filter(renderState) {}

  static bool Check(const RenderState& renderState);

  void Blit(const Screen& screen, const Output& output, std::uint32_t burstPhase) override;

 private:
  template <typename Pixel>
  static void BlitAs(const Screen& screen, const Output& output);
};

}  // namespace Video
}  // namespace Core
}  // namespace Vud
