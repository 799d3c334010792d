#pragma once
// An OpenGL 3.3 core context for tests and benchmarks: a hidden window on the display
// (Xvfb in the test command), made once per process and current on the calling thread.
#include <string>

struct GLFWwindow;

namespace bf::test {

class GlTestContext {
  public:
    GlTestContext();
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    /// Whether the context exists; why() says what failed.
    bool ok() const { return window_ != nullptr; }
    const std::string& why() const { return why_; }
    /// The renderer string of the context ("llvmpipe ..." under Mesa's software renderer).
    std::string renderer() const;

  private:
    void create();
    GLFWwindow* window_ = nullptr;
    std::string why_;
};

} // namespace bf::test
