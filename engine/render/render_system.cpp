#include "engine/render/render_system.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/log.h"
#include "engine/render/effects.h"
#include "engine/render/shaders.h"
#include "engine/render/snapshot.h"
#include "engine/render/surfaces.h"
#include "engine/ui/font.h"

namespace ash {

namespace {

// Texture units of the lit shader.
constexpr int kUnitMain = 0, kUnitDetail = 1, kUnitNormal = 2, kUnitShadow = 3;
// Frames the glitch's copy of the frame is kept after the glitch last drew (a blink off and on
// keeps it; a finished splash lets it go).
constexpr int64_t kGlitchCopyKeptFrames = 120;

// Opaque meshes are drawn near to far, so that hidden pixels fail the depth test before they are
// shaded. A mesh whose bounds reach further than this from their centre (the ground, a street's
// walls and props) is a backdrop: drawn after the others, as its centre says little of how near
// its pixels are and most of them end up behind the crowd.
constexpr float kBackdropMetres = 8;

// Triangles of opaque meshes sent between two flushes of the view (see DrawCamera): about a
// third of a crowded street's view. Each flush costs the rasteriser a little, so not fewer.
constexpr int kTrianglesPerFlush = 25000;

// Drawn blended (after the opaque meshes, far to near, casting no shadow).
bool Blended(const Material* m) { return m && (m->transparent || m->additive || m->color.a < 0.999f); }

unsigned MakeTexture2D(int w, int h, const uint8_t* px, bool mipmaps, GLint wrap) {
  unsigned id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return id;
}

unsigned Compile(GLenum type, const std::string& src, std::string& error) {
  const unsigned s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader compile failed: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

unsigned Link(const std::string& vs, const std::string& fs, std::string& error) {
  const unsigned v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  const unsigned f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  const unsigned p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shader link failed: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

void PutColor(uint8_t out[4], const Color& c) {
  auto q = [](float f) { return uint8_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
  out[0] = q(c.r);
  out[1] = q(c.g);
  out[2] = q(c.b);
  out[3] = q(c.a);
}

}  // namespace

struct RenderSystem::GpuMesh {
  std::weak_ptr<Mesh> owner;
  uint64_t version = 0;
  unsigned vao = 0, vbo = 0, ebo = 0;
  int indexCount = 0;
  bool hasSurfaces = false;  // some vertex names a surface of its own
};

struct RenderSystem::GpuTexture {
  std::weak_ptr<Texture2D> owner;
  uint64_t version = ~0ull;
  unsigned id = 0;
  int width = 0, height = 0;
  bool coverageOnly = false;
};

struct RenderSystem::LitVariant {
  unsigned program = 0;
  LitUniforms u{};
  uint64_t cameraPass = 0;  // the camera pass its per-camera uniforms were last set for
  // What its per-draw uniforms hold now (uniforms stay with the program): a draw sets only what
  // differs from the draw before. `lights` is a set of the pass's point lights (bit i: the i-th
  // nearest); ~0: unknown (a new pass).
  uint32_t lights = ~0u;
  struct Look {
    Color color{-1, -1, -1, -1};
    Vec3 emission{-1.0f};
    Vec2 texScale{-1.0f};
    int unlit = -1, surface = -1;
    float detailScale = -1, variation = -1, roughness = -2, metallic = -1;
  } look;
};

struct RenderSystem::SpriteVertex {
  Vec3 pos;
  Vec2 uv;
  uint8_t color[4];
};


RenderSystem::RenderSystem(World& world) : world_(world) {
  InterfaceSystem::Of(world);  // the interface walk and the clearing of Gui commands
  RenderScene::Of(world);
  if (!Init()) log::error("renderer: {}", error_);
}

bool RenderSystem::IsSoftwareRenderer(const char* glRenderer) {
  if (!glRenderer) return false;
  std::string r(glRenderer);
  for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader"})
    if (r.find(name) != std::string::npos) return true;
  return false;
}

bool RenderSystem::Init() {
  software_ = IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  if (!epoxy_has_gl_extension("GL_ARB_framebuffer_object") && epoxy_gl_version() < 30) {
    error_ = "the GL context lacks framebuffer objects";
    return false;
  }
  using namespace shaders;
  const std::string v = "#version 330 core\n";
  const std::string common = v + kCommon;
  std::string err;
  struct Build {
    unsigned* program;
    std::string vs, fs;
  } builds[] = {
      {&spriteProgram_, v + kSpriteVs, common + kSpriteFs},
      {&uiProgram_, v + kUiVs, v + kUiFs},
      {&skyProgram_, v + kFullscreenVs, common + kSkyFs},
      {&depthProgram_, v + kDepthVs, v + kDepthFs},
  };
  for (Build& b : builds) {
    *b.program = Link(b.vs, b.fs, err);
    if (!*b.program) {
      error_ = err;
      return false;
    }
  }
  if (!LitFor(false, false, 0, false, 0)) return false;  // the plainest variant must build; error_ says why
  auto u = [](unsigned p, const char* n) { return glGetUniformLocation(p, n); };
  sprite_ = {u(spriteProgram_, "uViewProj"), u(spriteProgram_, "uTex"), u(spriteProgram_, "uCamPos"),
             u(spriteProgram_, "uFogMode"), u(spriteProgram_, "uFogColor"), u(spriteProgram_, "uFogParams")};
  const unsigned S = skyProgram_;
  sky_ = {u(S, "uInvViewProj"), u(S, "uCamPos"), u(S, "uTop"),     u(S, "uHorizon"),  u(S, "uCloudColor"),
          u(S, "uCover"),       u(S, "uWind"),   u(S, "uTime"),    u(S, "uSunDir"),   u(S, "uSunColor"),
          u(S, "uClouds"),      u(S, "uFogColor"), u(S, "uFog"),   u(S, "uOctaves")};
  depthModel_ = u(depthProgram_, "uModel");
  depthViewProj_ = u(depthProgram_, "uViewProj");
  uiScreen_ = u(uiProgram_, "uScreen");
  uiTex_ = u(uiProgram_, "uTex");
  glUseProgram(skyProgram_);
  glUniform1i(sky_.clouds, 0);
  glUseProgram(0);

  glGenVertexArrays(1, &emptyVao_);

  // Sprites: position, uv, colour.
  glGenVertexArrays(1, &spriteVao_);
  glGenBuffers(1, &spriteVbo_);
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, pos));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, uv));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, color));

  // Interface: the InterfaceVertex layout.
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  const GLsizei st = sizeof(InterfaceVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, st, (void*)offsetof(InterfaceVertex, x));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, st, (void*)offsetof(InterfaceVertex, u));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, st, (void*)offsetof(InterfaceVertex, r));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, st, (void*)offsetof(InterfaceVertex, lx));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, st, (void*)offsetof(InterfaceVertex, emission));
  glBindVertexArray(0);

  // A soft round dot for particles; its centre is opaque white, which lines and bars sample.
  constexpr int kSoft = 64;
  std::vector<uint8_t> px(kSoft * kSoft * 4);
  for (int y = 0; y < kSoft; ++y)
    for (int x = 0; x < kSoft; ++x) {
      const float dx = (float(x) + 0.5f) / kSoft * 2 - 1, dy = (float(y) + 0.5f) / kSoft * 2 - 1;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp(1.0f - (d - 0.25f) / 0.75f, 0.0f, 1.0f);
      uint8_t* p = &px[size_t(y * kSoft + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = uint8_t(a * a * 255);
    }
  softTexture_ = MakeTexture2D(kSoft, kSoft, px.data(), false, GL_CLAMP_TO_EDGE);
  constexpr int kCloud = 128;
  const std::vector<uint8_t> clouds = MakeCloudNoise(kCloud);
  cloudTex_ = MakeTexture2D(kCloud, kCloud, clouds.data(), true, GL_REPEAT);
  constexpr int kSplat = 64;
  const std::vector<uint8_t> splats = MakeSplatStrip(kSplat, 4);
  splatTex_ = MakeTexture2D(kSplat * 4, kSplat, splats.data(), true, GL_CLAMP_TO_EDGE);
  return true;
}

RenderSystem::~RenderSystem() {
  if (!context_) return;
  for (auto& [_, m] : meshes_) {
    glDeleteBuffers(1, &m->vbo);
    glDeleteBuffers(1, &m->ebo);
    glDeleteVertexArrays(1, &m->vao);
  }
  for (auto& [_, t] : textures_) glDeleteTextures(1, &t->id);
  const unsigned programs[] = {spriteProgram_, uiProgram_, skyProgram_, depthProgram_, glitchProgram_};
  for (unsigned p : programs)
    if (p && p != ~0u) glDeleteProgram(p);
  for (unsigned p : postPrograms_)
    if (p && p != ~0u) glDeleteProgram(p);
  for (auto& [_, lv] : litVariants_)
    if (lv->program) glDeleteProgram(lv->program);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &spriteVao_);
  glDeleteBuffers(1, &spriteVbo_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteBuffers(1, &uiVbo_);
  const unsigned textures[] = {softTexture_, colorTex_, sceneTex_, shadowTex_, detailArray_,
                               normalArray_, cloudTex_, splatTex_, glitchTex_};
  for (unsigned t : textures)
    if (t) glDeleteTextures(1, &t);
  glDeleteRenderbuffers(1, &depthRb_);
  if (sceneDepthRb_) glDeleteRenderbuffers(1, &sceneDepthRb_);
  const unsigned fbos[] = {fbo_, sceneFbo_, shadowFbo_};
  for (unsigned f : fbos)
    if (f) glDeleteFramebuffers(1, &f);
}

void RenderSystem::ContextLost() {
  context_ = false;
  presenter_ = nullptr;  // the window goes with the context
  meshes_.clear();
  textures_.clear();
}

void RenderSystem::EnsureTarget(int w, int h) {
  if (fbo_ && w == targetW_ && h == targetH_) return;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &colorTex_);
    glGenRenderbuffers(1, &depthRb_);
  }
  targetW_ = w;
  targetH_ = h;
  glBindTexture(GL_TEXTURE_2D, colorTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    log::error("renderer: the off-screen frame of {}x{} is incomplete", w, h);
  haveFrame_ = false;
  sceneW_ = sceneH_ = 0;  // the scene frame may share the depth buffer: remake it at the new size
}

void RenderSystem::EnsureSceneTarget(int w, int h) {
  if (sceneFbo_ && w == sceneW_ && h == sceneH_) return;
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenTextures(1, &sceneTex_);
  }
  sceneW_ = w;
  sceneH_ = h;
  // At the window's size the scene shares the frame's depth buffer; drawn smaller (a render
  // scale below 1) it needs one of its own size.
  const bool ownDepth = w != targetW_ || h != targetH_;
  if (ownDepth) {
    if (!sceneDepthRb_) glGenRenderbuffers(1, &sceneDepthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  }
  glBindTexture(GL_TEXTURE_2D, sceneTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTex_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ownDepth ? sceneDepthRb_ : depthRb_);
  if (!ownDepth && sceneDepthRb_) {
    glDeleteRenderbuffers(1, &sceneDepthRb_);
    sceneDepthRb_ = 0;
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    log::error("renderer: the scene frame of {}x{} is incomplete", w, h);
}

void RenderSystem::ApplyQuality() {
  quality_ = RenderQuality::Current();
  stats_.quality = quality_.level;
  EnsureSurfaceTextures(quality_.surfaceSize);
  if (quality_.shadowMapSize != shadowSize_) {
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    shadowTex_ = shadowFbo_ = 0;
    shadowValid_ = false;  // nothing drawn into the new map yet
    shadowSize_ = quality_.shadowMapSize;
    if (shadowSize_ > 0) {
      glGenTextures(1, &shadowTex_);
      glBindTexture(GL_TEXTURE_2D, shadowTex_);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_SHORT, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
      glGenFramebuffers(1, &shadowFbo_);
      glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
      glDrawBuffer(GL_NONE);
      glReadBuffer(GL_NONE);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log::error("renderer: the shadow map of {} px is incomplete; no shadows", shadowSize_);
        glDeleteTextures(1, &shadowTex_);
        glDeleteFramebuffers(1, &shadowFbo_);
        shadowTex_ = shadowFbo_ = 0;
      }
    }
  }
  // Drop the frames post effects no longer need (memory on weak devices).
  if (!quality_.fxaa && sceneFbo_) {
    glDeleteTextures(1, &sceneTex_);
    glDeleteFramebuffers(1, &sceneFbo_);
    sceneTex_ = sceneFbo_ = 0;
    sceneW_ = sceneH_ = 0;
    if (sceneDepthRb_) glDeleteRenderbuffers(1, &sceneDepthRb_);
    sceneDepthRb_ = 0;
  }
}

void RenderSystem::EnsureSurfaceTextures(int size) {
  if (size == surfaceSize_ && detailArray_) return;
  surfaceSize_ = size;
  // Made here (a few tens of milliseconds at 128 px), uploaded, and not kept on the CPU.
  std::vector<SurfaceImages> images;
  for (int s = 1; s <= kSurfaceKinds; ++s) images.push_back(MakeSurfaceImages(Surface(s), size));
  auto upload = [&](unsigned& id, bool normal) {
    if (!id) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D_ARRAY, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, size, size, kSurfaceKinds, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (int layer = 0; layer < kSurfaceKinds; ++layer) {
      const auto& px = normal ? images[size_t(layer)].normal : images[size_t(layer)].detail;
      glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, size, size, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    }
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    // Bilinear from the nearest mip: trilinear costs twice the texel reads on software GL.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
  };
  upload(detailArray_, false);
  upload(normalArray_, true);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  log::info("renderer: surface detail at {} px ({} surfaces)", size, kSurfaceKinds);
}
RenderSystem::GpuMesh* RenderSystem::MeshFor(const MeshPtr& mesh) {
  auto& slot = meshes_[mesh.get()];
  if (slot && slot->owner.lock() != mesh) {  // the address was reused by a new mesh
    glDeleteBuffers(1, &slot->vbo);
    glDeleteBuffers(1, &slot->ebo);
    glDeleteVertexArrays(1, &slot->vao);
    slot.reset();
  }
  if (!slot) {
    slot = std::make_unique<GpuMesh>();
    slot->owner = mesh;
    glGenVertexArrays(1, &slot->vao);
    glGenBuffers(1, &slot->vbo);
    glGenBuffers(1, &slot->ebo);
    glBindVertexArray(slot->vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ebo);
    const GLsizei st = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, st, (void*)offsetof(MeshVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, st, (void*)offsetof(MeshVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, st, (void*)offsetof(MeshVertex, uv));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, st, (void*)offsetof(MeshVertex, color));
    glEnableVertexAttribArray(4);
    glVertexAttribIPointer(4, 1, GL_UNSIGNED_BYTE, st, (void*)offsetof(MeshVertex, surface));
    slot->version = mesh->version - 1;  // forces the upload below
  }
  if (slot->version != mesh->version) {
    glBindVertexArray(slot->vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(MeshVertex)), mesh->vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data(),
                 GL_STATIC_DRAW);
    slot->indexCount = int(mesh->indices.size());
    slot->hasSurfaces = std::any_of(mesh->vertices.begin(), mesh->vertices.end(),
                                    [](const MeshVertex& v) { return v.surface != Surface::None; });
    slot->version = mesh->version;
  }
  return slot.get();
}

unsigned RenderSystem::TextureFor(const Texture2D* tex, const TexturePtr& keepAlive) {
  if (tex) const_cast<Texture2D*>(tex)->Ready();  // a picture painted on first use
  if (!tex || tex->width <= 0 || tex->height <= 0 ||
      tex->rgba.size() < size_t(tex->width) * size_t(tex->height) * (tex->coverageOnly ? 1 : 4))
    return 0;
  auto& slot = textures_[tex];
  if (slot && slot->owner.lock() != keepAlive) {
    glDeleteTextures(1, &slot->id);
    slot.reset();
  }
  if (!slot) {
    slot = std::make_unique<GpuTexture>();
    slot->owner = keepAlive;
    glGenTextures(1, &slot->id);
    glBindTexture(GL_TEXTURE_2D, slot->id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  glBindTexture(GL_TEXTURE_2D, slot->id);
  if (slot->version != tex->version) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A coverage image stays one byte a pixel on the GPU side too and samples as white with
    // that alpha.
    const GLenum format = tex->coverageOnly ? GL_RED : GL_RGBA;
    if (slot->width == tex->width && slot->height == tex->height && slot->coverageOnly == tex->coverageOnly) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex->width, tex->height, format, GL_UNSIGNED_BYTE, tex->rgba.data());
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, tex->coverageOnly ? GL_R8 : GL_RGBA8, tex->width, tex->height, 0, format,
                   GL_UNSIGNED_BYTE, tex->rgba.data());
      const GLint white[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED}, plain[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
      glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, tex->coverageOnly ? white : plain);
    }
    slot->width = tex->width;
    slot->height = tex->height;
    slot->coverageOnly = tex->coverageOnly;
    slot->version = tex->version;
    const_cast<Texture2D*>(tex)->gpuId = slot->id;
    const_cast<Texture2D*>(tex)->gpuVersion = tex->version;
  }
  return slot->id;
}

void RenderSystem::Prune() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second->owner.expired()) {
      glDeleteBuffers(1, &it->second->vbo);
      glDeleteBuffers(1, &it->second->ebo);
      glDeleteVertexArrays(1, &it->second->vao);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second->owner.expired()) {
      glDeleteTextures(1, &it->second->id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}


RenderSystem::LitVariant* RenderSystem::LitFor(bool surfaces, bool normalMaps, int shadowTaps, bool textured,
                                               int fogMode) {
  normalMaps = surfaces && normalMaps;
  shadowTaps = shadowTaps >= 4 ? 4 : shadowTaps > 0 ? 1 : 0;
  fogMode = std::clamp(fogMode, 0, 3);
  const int key = (surfaces ? 1 : 0) | (normalMaps ? 2 : 0) | (shadowTaps << 2) | (textured ? 32 : 0) | (fogMode << 6);
  auto& slot = litVariants_[key];
  if (slot) return slot->program ? slot.get() : nullptr;
  slot = std::make_unique<LitVariant>();
  std::string defines = "#version 330 core\n";
  if (surfaces) defines += "#define SURFACES 1\n";
  if (normalMaps) defines += "#define NORMAL_MAPS 1\n";
  if (textured) defines += "#define TEXTURED 1\n";
  defines += "#define FOG_MODE " + std::to_string(fogMode) + "\n";
  defines += "#define SHADOWS " + std::to_string(shadowTaps) + "\n";
  std::string err;
  const unsigned L = Link(defines + shaders::kLitVs, defines + shaders::kCommon + shaders::kLitFs, err);
  if (!L) {
    log::error("renderer: lit shader (variant {}) cannot be built: {}", key, err);
    if (error_.empty() && key == 0) error_ = err;
    return nullptr;
  }
  slot->program = L;
  auto u = [L](const char* n) { return glGetUniformLocation(L, n); };
  slot->u = {u("uModel"),      u("uViewProj"),  u("uNormalMat"),  u("uColor"),      u("uTex"),
             u("uUseTex"),     u("uTexScale"),  u("uEmission"),   u("uUnlit"),      u("uAmbient"),
             u("uSunDir"),     u("uSunColor"),  u("uPointCount"), u("uPointPos"),   u("uPointColor"),
             u("uCamPos"),     u("uFogMode"),   u("uFogColor"),   u("uFogParams"),  u("uSurface"),
             u("uTileInv"),    u("uVariation"), u("uRoughness"),  u("uMetallic"),   u("uDetail"),
             u("uNormalTex"),  -1,              u("uShadow"),     u("uShadowMat"),  -1,
             u("uShadowTexel"), u("uSkyColor"), u("uDetailScale")};
  glUseProgram(L);
  glUniform1i(slot->u.tex, kUnitMain);
  glUniform1i(slot->u.detail, kUnitDetail);
  glUniform1i(slot->u.normalTex, kUnitNormal);
  glUniform1i(slot->u.shadow, kUnitShadow);
  float tileInv[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  for (int s = 1; s <= kSurfaceKinds && s < 8; ++s) tileInv[s] = 1.0f / SurfaceTileMetres(Surface(s));
  glUniform1fv(slot->u.tileInv, 8, tileInv);
  return slot.get();
}

bool RenderSystem::UsePost(int variant) {
  // Built on first use: the splatter variants only once the player is hit, the scaling ones only
  // at a render scale below 1 (each program costs compiled code in software GL).
  if (!postPrograms_[variant]) {
    static const char* kDefines[kPostVariants] = {"", "#define SPLATTER 1\n", "#define OVERLAY 1\n",
                                                  "#define SCALED 1\n", "#define SCALED 1\n#define SPLATTER 1\n"};
    const std::string v = "#version 330 core\n";
    std::string err;
    const unsigned P = Link(v + shaders::kFullscreenVs, v + kDefines[variant] + shaders::kPostFs, err);
    if (!P) {
      log::error("renderer: post pass (variant {}) cannot be built: {}", variant, err);
      postPrograms_[variant] = ~0u;
    } else {
      postPrograms_[variant] = P;
      auto u = [P](const char* n) { return glGetUniformLocation(P, n); };
      postVariants_[variant] = {u("uScene"),   u("uInvSize"), u("uSplat"),    u("uSplatter"),
                                u("uPattern"), u("uAspect"),  u("uSceneTexel")};
      glUseProgram(P);
      glUniform1i(postVariants_[variant].scene, 0);
      glUniform1i(postVariants_[variant].splat, 1);
    }
  }
  if (postPrograms_[variant] == ~0u) return false;
  postProgram_ = postPrograms_[variant];
  post_ = postVariants_[variant];
  glUseProgram(postProgram_);
  return true;
}

void RenderSystem::SetFinishUniforms(unsigned program) {
  glUniform1f(glGetUniformLocation(program, "uExposure"), RenderScene::Of(world_).settings.exposure);
}

void RenderSystem::Render() {
  if (!context_ || !ok() || !world_.time.drawFrame) return;
  stats_ = {};
  floorCamera_ = nullptr;  // set by the cameras drawn this frame
  presented_ = false;
  ApplyQuality();
  const int w = std::max(1, int(Canvas::screenSize.x)), h = std::max(1, int(Canvas::screenSize.y));
  EnsureTarget(w, h);
  postThisFrame_ = quality_.fxaa;
  stats_.post = postThisFrame_;
  // The size the cameras draw at: the window's, or on a software rasteriser smaller by the
  // render scale when the full-screen pass scales the scene up to the window.
  int viewW = w, viewH = h;
  if (postThisFrame_ && software_ && quality_.renderScale < 1) {
    const float scale = std::clamp(quality_.renderScale, 0.5f, 1.0f);
    viewW = std::max(1, int(std::lround(float(w) * scale)));
    viewH = std::max(1, int(std::lround(float(h) * scale)));
  }
  stats_.viewWidth = viewW;
  stats_.viewHeight = viewH;
  // A scene kept from the last frame for the full-screen pass: only of use at the same size and
  // with the pass still on.
  if (!postThisFrame_ || viewW != sceneW_ || viewH != sceneH_) sceneWaiting_ = false;
  if (postThisFrame_) EnsureSceneTarget(viewW, viewH);

  cameras_ = RenderScene::Of(world_).cameras();
  std::stable_sort(cameras_.begin(), cameras_.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  std::erase_if(cameras_, [](Camera* c) { return c->gameObject().destroyed(); });
  splatter_ = glitch_ = 0;
  pattern_ = 1;
  for (Camera* c : cameras_) {
    if (auto* s = c->gameObject().GetComponent<BloodSplatter>(); s && s->enabled() && s->amount() > splatter_) {
      splatter_ = s->amount();
      pattern_ = s->pattern();
    }
    if (auto* g = c->gameObject().GetComponent<ScreenGlitch>(); g && g->enabled())
      glitch_ = std::max(glitch_, std::clamp(g->intensity, 0.0f, 1.0f));
  }
  stats_.splatter = splatter_ > 0;
  stats_.glitch = glitch_ > 0;
  DrawSnapshots();
  BuildInterface();

  // With the full-screen pass and a window that lets the renderer show frames itself, a frame's
  // scene is shown one frame late: first the scene drawn last frame is finished (full-screen
  // pass, this frame's interface) and shown, then this frame's scene is sent. The software
  // rasteriser then draws it while this thread runs the next frame's game, where otherwise this
  // thread would wait for it at the full-screen pass (which reads the finished scene) and again
  // at the swap. Without the pass, the scene is drawn straight into the frame and shown at once.
  const bool late = postThisFrame_ && presenter_;
  if (late && sceneWaiting_) {
    Compose();
    presenter_();
    presented_ = true;
  }

  glBindFramebuffer(GL_FRAMEBUFFER, postThisFrame_ ? sceneFbo_ : fbo_);
  glViewport(0, 0, viewW, viewH);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (Camera* c : cameras_) DrawCamera(*c, viewW, viewH);

  // The shadow map for the next frame, fitted around the main camera (else the first camera that
  // draws the world). Drawn after the cameras, it is finished by the time the next frame samples
  // it, so the scene never waits for it (software GL would stall there); shadows lag one frame.
  // And drawn before this scene's full-screen pass: that pass reads the frame the cameras drew,
  // so it waits until the rasteriser has finished it.
  shadowValid_ = false;
  Camera* shadowCam = Camera::main(world_);
  if (!shadowCam)
    for (Camera* c : cameras_)
      if (c->clearFlags == Camera::ClearFlags::Skybox) shadowCam = c;
  if (shadowCam && shadowFbo_) DrawShadowMap(*shadowCam);

  sceneWaiting_ = postThisFrame_;
  if (late) {
    composed_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glBindVertexArray(0);
    glFlush();  // the rasteriser starts on the sun's map now, not when the next frame begins
  } else {
    Compose();  // leaves the frame bound, as the late branch does
  }
  haveFrame_ = true;
  if (++frames_ % 300 == 0) Prune();
}

void RenderSystem::Compose() {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, targetW_, targetH_);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  if (postThisFrame_) DrawPost(splatter_, pattern_);
  else if (splatter_ > 0) DrawSplatterOverlay(splatter_, pattern_);

  DrawInterface();
  if (glitch_ > 0) DrawGlitch(glitch_);
  else if (glitchTex_ && frames_ - glitchDrawnFrame_ >= kGlitchCopyKeptFrames) {
    // The splash's glitch is over: its copy of the frame (4 bytes a pixel) goes, and is made
    // again should a glitch come back.
    glDeleteTextures(1, &glitchTex_);
    glitchTex_ = 0;
    glitchW_ = glitchH_ = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glBindVertexArray(0);
  composed_ = true;
}

void RenderSystem::DrawSnapshots() {
  ModelSnapshots* shots = world_.GetSystem<ModelSnapshots>();
  if (!shots || !shots->HasPending()) return;
  const Stats frameStats = stats_;
  const bool shadows = shadowValid_;
  shadowValid_ = false;  // the sun's map covers the scene, not the studio
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  for (ModelSnapshots::Pending& p : shots->TakePending()) {
    GameObject* studio = p.studio.get();
    if (!studio || !p.camera || !p.target) continue;
    const int size = std::min({p.target->width, targetW_, targetH_});
    p.camera->rect = Rect{0, 0, float(size) / float(targetW_), float(size) / float(targetH_)};
    DrawCamera(*p.camera, targetW_, targetH_);
    Texture2D& out = *p.target;
    if (out.width != size || out.height != size) out.Resize(size, size);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    const size_t row = size_t(size) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < size / 2; ++y) {  // GL rows run bottom to top
      std::memcpy(tmp.data(), &out.rgba[size_t(y) * row], row);
      std::memcpy(&out.rgba[size_t(y) * row], &out.rgba[size_t(size - 1 - y) * row], row);
      std::memcpy(&out.rgba[size_t(size - 1 - y) * row], tmp.data(), row);
    }
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    ++out.version;
    world_.Destroy(*studio);
  }
  glDisable(GL_SCISSOR_TEST);
  shadowValid_ = shadows;
  stats_ = frameStats;
}

bool RenderSystem::ShadowCanReachView(const Camera& cam, const Bounds& caster, const Vec3& sunDir) const {
  // Unknown floor (another camera's map): every caster counts.
  if (&cam != floorCamera_ || !(sunDir.y < -0.05f)) return true;
  // The caster's box swept along the light down to the lowest thing the camera drew: where its
  // shadow can fall. The map is used by the next frame, so the box is grown by what a turning
  // camera sweeps in a frame (a tenth of the distance: about 6 degrees) and half a metre.
  const float drop = std::max(caster.max.y - floorY_, 0.0f) / -sunDir.y;
  const Vec3 far = sunDir * drop;
  Bounds swept{glm::min(caster.min, caster.min + far), glm::max(caster.max, caster.max + far)};
  const float grow = 0.1f * glm::distance(swept.center(), cam.transform().position()) + 0.5f;
  swept.min -= Vec3(grow);
  swept.max += Vec3(grow);
  return cam.CanSee(swept);
}

void RenderSystem::DrawShadowMap(const Camera& cam) {
  const Light* sun = nullptr;
  for (Light* l : RenderScene::Of(world_).lights())
    if (l->type == Light::Type::Directional) {
      sun = l;
      break;
    }
  if (!sun || !sun->shadows || sun->intensity <= 0) return;
  const Vec3 dir = glm::normalize(sun->transform().forward());
  const float reach = quality_.shadowDistance;
  const float radius = reach * 0.6f;
  const Vec3 camPos = cam.transform().position();
  Vec3 fwd = cam.transform().forward();
  fwd.y = 0;
  fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : Vec3(0, 0, 1);
  Vec3 centre = camPos + fwd * (reach * 0.45f);
  centre.y = 0;
  const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  Mat4 view = glm::lookAt(centre - dir * radius * 2.0f, centre, up);
  // Whole texels only: the map does not shimmer as the camera moves.
  const float texel = 2.0f * radius / float(shadowSize_);
  Vec4 c = view * Vec4(centre, 1.0f);
  const Vec3 snap{std::floor(c.x / texel) * texel - c.x, std::floor(c.y / texel) * texel - c.y, 0};
  view = glm::translate(Mat4(1.0f), snap) * view;
  const Mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 4.0f);
  const Mat4 lightViewProj = proj * view;
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  shadowMatrix_ = bias * lightViewProj;

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Only the faces turned to the sun: a closed mesh's nearest depth is on them, and the faces
  // turned away are half the map's triangles (the light's view is right-handed, so the meshes'
  // clockwise faces read counter-clockwise there).
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  GLenum frontFace = GL_CCW;
  glFrontFace(frontFace);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(depthProgram_);
  glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, &lightViewProj[0][0]);
  for (Renderer* r : RenderScene::Of(world_).renderers()) {
    const int layer = r->gameObject().layer;
    if (layer < 0 || layer > 31 || !(cam.cullingMask & (1u << layer)) || r->gameObject().destroyed()) continue;
    auto* mr = dynamic_cast<MeshRenderer*>(r);
    if (!mr || !mr->mesh || mr->mesh->indices.empty()) continue;
    const MeshPtr& mesh = mr->shadowMesh && !mr->shadowMesh->indices.empty()   ? mr->shadowMesh
                          : mr->coarseMesh && !mr->coarseMesh->indices.empty() ? mr->coarseMesh
                                                                               : mr->mesh;
    const Material* m = mr->sharedMaterial.get();
    if (!mr->castShadows || mr->overlay || Blended(m) || (m && m->unlit)) continue;
    const Bounds b = mr->worldBounds();
    // A slab far wider than thick (the ground, a road) lies on what it would shade: skipping it
    // saves filling most of the map.
    const Vec3 e = b.extents();
    if (e.y < 0.02f * std::max(e.x, e.z)) continue;
    const Vec4 lc = lightViewProj * Vec4(b.center(), 1.0f);
    const float ext = glm::length(b.extents()) / radius;
    if (std::abs(lc.x) > 1 + ext || std::abs(lc.y) > 1 + ext) continue;
    if (!ShadowCanReachView(cam, b, dir)) continue;
    GpuMesh* gm = MeshFor(mesh);
    const Mat4 model = mr->transform().localToWorld();
    const GLenum face = glm::determinant(glm::mat3(model)) < 0 ? GL_CW : GL_CCW;  // mirrored: inside out
    if (face != frontFace) glFrontFace(frontFace = face);
    glUniformMatrix4fv(depthModel_, 1, GL_FALSE, &model[0][0]);
    glBindVertexArray(gm->vao);
    glDrawElements(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    ++stats_.shadowCasters;
    stats_.shadowTriangles += gm->indexCount / 3;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glFrontFace(GL_CW);
  glDisable(GL_CULL_FACE);
  shadowValid_ = true;
}

void RenderSystem::DrawCamera(Camera& cam, int frameW, int frameH) {
  const RenderSettings& rs = RenderScene::Of(world_).settings;
  // The camera's rect in the frame drawn into; its projection keeps the window's aspect, so a
  // frame smaller than the window (the render scale) holds the same picture in fewer pixels.
  int vx = int(cam.rect.x * float(frameW)), vy = int(cam.rect.y * float(frameH));
  int vw = cam.pixelWidth(), vh = cam.pixelHeight();
  if (frameW != int(Canvas::screenSize.x) || frameH != int(Canvas::screenSize.y)) {
    vw = std::max(1, int(std::lround(float(frameW) * cam.rect.width)));
    vh = std::max(1, int(std::lround(float(frameH) * cam.rect.height)));
  }
  glViewport(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  glDepthMask(GL_TRUE);
  switch (cam.clearFlags) {
    case Camera::ClearFlags::Skybox: glClear(GL_DEPTH_BUFFER_BIT); break;  // the sky is drawn after the opaque objects
    case Camera::ClearFlags::SolidColor:
      glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case Camera::ClearFlags::Nothing: break;
  }

  const Mat4 viewProj = cam.viewProjection();
  const Vec3 camPos = cam.transform().position();
  const Vec3 camFwd = cam.transform().forward();

  // Sort what the camera sees.
  opaque_.clear();
  transparent_.clear();
  overlay_.clear();
  bool haveSprites = false, haveDecals = false;
  // Pixels of the view's height that one metre spans one metre ahead.
  const float pixelsPerMetreAtOne =
      float(cam.pixelHeight()) / (2.0f * std::tan(glm::radians(std::clamp(cam.fieldOfView, 1.0f, 179.0f)) * 0.5f));
  for (Renderer* r : RenderScene::Of(world_).renderers()) {
    const int layer = r->gameObject().layer;
    if (layer < 0 || layer > 31 || !(cam.cullingMask & (1u << layer)) || r->gameObject().destroyed()) continue;
    auto* mr = dynamic_cast<MeshRenderer*>(r);
    if (!mr) {
      if (dynamic_cast<DecalSet*>(r)) haveDecals = true;
      else haveSprites = true;
      continue;
    }
    if (!mr->mesh || mr->mesh->indices.empty()) continue;
    const Bounds b = mr->worldBounds();
    if (mr->overlay) {
      const Material* m = mr->sharedMaterial.get();
      // Opaque first (negative keys), then the blended parts far to near.
      overlay_.push_back({Blended(m) ? -glm::dot(b.center() - camPos, camFwd) : -1e9f, mr, false, b});
      continue;
    }
    if (!cam.CanSee(b)) {
      ++stats_.meshesCulled;
      continue;
    }
    const float depth = glm::dot(b.center() - camPos, camFwd);
    // The bounding sphere's span in pixels of the view's height (perspective: by the distance).
    bool coarse = false;
    if (mr->coarseMesh && !mr->coarseMesh->indices.empty() && mr->coarseBelowPixels > 0) {
      const float dist = std::max(glm::distance(b.center(), camPos), 0.01f);
      coarse = 2.0f * glm::length(b.extents()) * pixelsPerMetreAtOne < mr->coarseBelowPixels * dist;
    }
    const Material* m = mr->sharedMaterial.get();
    if (Blended(m)) transparent_.push_back({depth, mr, coarse, b});
    else opaque_.push_back({glm::length(b.extents()) > kBackdropMetres ? depth + 1e6f : depth, mr, coarse, b});
  }
  std::sort(opaque_.begin(), opaque_.end(), [](auto& a, auto& b) { return a.key < b.key; });  // near first
  // The lowest surface in view: shadows cannot fall below it (the sun's map skips casters whose
  // shadow cannot reach the view).
  floorCamera_ = &cam;
  floorY_ = std::numeric_limits<float>::infinity();
  for (const DrawItem& item : opaque_) floorY_ = std::min(floorY_, item.bounds.min.y);
  for (const DrawItem& item : transparent_) floorY_ = std::min(floorY_, item.bounds.min.y);
  std::sort(transparent_.begin(), transparent_.end(), [](auto& a, auto& b) { return a.key > b.key; });

  // Lights: the sun, and the point lights nearest the camera up to the quality's count.
  Vec3 sunDir = glm::normalize(Vec3(0.35f, -1.0f, 0.45f));
  Vec3 sunColor{0.85f, 0.83f, 0.78f};
  bool haveSun = false;
  const float now = world_.time.time;
  std::vector<std::pair<float, const Light*>>& points = pointScratch_;
  points.clear();
  for (Light* l : RenderScene::Of(world_).lights()) {
    if (l->type == Light::Type::Directional && !haveSun) {
      haveSun = true;
      sunDir = glm::normalize(l->transform().forward());
      sunColor = Rgb(l->color) * l->IntensityAt(now);
    } else if (l->type == Light::Type::Point) {
      const float d = glm::distance(l->transform().position(), camPos) - l->range;
      points.push_back({d, l});
    }
  }
  std::sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.first < b.first; });
  const int pointCount = std::min(int(points.size()), std::min(quality_.maxPointLights, 8));
  float pointPos[32];
  float pointColor[24];
  for (int i = 0; i < pointCount; ++i) {
    const Light* l = points[size_t(i)].second;
    const Vec3 p = l->transform().position();
    pointPos[i * 4 + 0] = p.x;
    pointPos[i * 4 + 1] = p.y;
    pointPos[i * 4 + 2] = p.z;
    pointPos[i * 4 + 3] = std::max(l->range, 0.01f);
    const Vec3 c = Rgb(l->color) * l->IntensityAt(now);
    pointColor[i * 3 + 0] = c.x;
    pointColor[i * 3 + 1] = c.y;
    pointColor[i * 3 + 2] = c.z;
  }
  stats_.pointLights = std::max(stats_.pointLights, pointCount);

  const int fogMode = !rs.fog ? 0 : rs.fogMode == RenderSettings::FogMode::Linear ? 1
                                   : rs.fogMode == RenderSettings::FogMode::Exponential ? 2 : 3;
  const Vec4 fogParams{rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance, std::clamp(rs.fogMaxOpacity, 0.0f, 1.0f)};
  const int shadowTaps = shadowValid_ ? (quality_.shadowTaps >= 4 ? 4 : 1) : 0;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // left-handed meshes: clockwise seen from outside
  // The lit variant a mesh needs; its per-camera values are set the first time this pass binds it.
  ++cameraPass_;
  LitVariant* bound = nullptr;
  Mat4 passViewProj = viewProj;  // the overlay pass swaps in its own projection
  auto bindLit = [&](bool surfaces, bool textured) {
    LitVariant* lv = LitFor(surfaces, quality_.normalMaps, shadowTaps, textured, fogMode);
    if (!lv) lv = LitFor(false, false, 0, false, fogMode);
    if (!lv) lv = LitFor(false, false, 0, false, 0);
    if (!lv || lv == bound) return lv != nullptr;
    bound = lv;
    litProgram_ = lv->program;
    lit_ = lv->u;
    glUseProgram(litProgram_);
    if (lv->cameraPass == cameraPass_) return true;
    lv->cameraPass = cameraPass_;
    SetFinishUniforms(litProgram_);
    glUniformMatrix4fv(lit_.viewProj, 1, GL_FALSE, &passViewProj[0][0]);
    glUniform3fv(lit_.ambient, 1, &Rgb(rs.ambientLight)[0]);
    glUniform3fv(lit_.skyColor, 1, &Rgb(rs.skyTopColor)[0]);
    glUniform3fv(lit_.sunDir, 1, &sunDir[0]);
    glUniform3fv(lit_.sunColor, 1, &sunColor[0]);
    lv->lights = ~0u;  // the pass's lights: set by the first draw
    glUniform3fv(lit_.camPos, 1, &camPos[0]);
    glUniform1i(lit_.fogMode, fogMode);
    glUniform3fv(lit_.fogColor, 1, &Rgb(rs.fogColor)[0]);
    glUniform4fv(lit_.fogParams, 1, &fogParams[0]);
    if (shadowTaps) {
      glUniformMatrix4fv(lit_.shadowMat, 1, GL_FALSE, &shadowMatrix_[0][0]);
      glUniform1f(lit_.shadowTexel, 1.0f / float(shadowSize_));
    }
    return true;
  };
  glActiveTexture(GL_TEXTURE0 + kUnitDetail);
  glBindTexture(GL_TEXTURE_2D_ARRAY, detailArray_);
  glActiveTexture(GL_TEXTURE0 + kUnitNormal);
  glBindTexture(GL_TEXTURE_2D_ARRAY, normalArray_);
  glActiveTexture(GL_TEXTURE0 + kUnitShadow);
  glBindTexture(GL_TEXTURE_2D, shadowTaps ? shadowTex_ : 0);
  glActiveTexture(GL_TEXTURE0);

  static const Material kDefault = [] {
    Material m;
    m.color = {0.8f, 0.8f, 0.8f, 1};
    return m;
  }();
  // Point lights whose range reaches a draw's bounds (most draws: none). Not a variant of its own:
  // each compiled program costs megabytes in software GL, and the loop ends at the first step.
  Vec4 lightSphere[8];
  for (int i = 0; i < pointCount; ++i)
    lightSphere[i] = Vec4(pointPos[i * 4], pointPos[i * 4 + 1], pointPos[i * 4 + 2], pointPos[i * 4 + 3]);
  auto lightsReaching = [&](const Bounds& b) {
    uint32_t set = 0;
    for (int i = 0; i < pointCount; ++i) {
      const Vec3 c(lightSphere[i]);
      const Vec3 gap = glm::max(glm::max(b.min - c, c - b.max), Vec3(0.0f));
      if (glm::dot(gap, gap) < lightSphere[i].w * lightSphere[i].w) set |= 1u << i;
    }
    return set;
  };
  auto setLights = [&](LitVariant& lv, uint32_t set) {
    if (lv.lights == set) return;
    lv.lights = set;
    float pos[32], col[24];
    int n = 0;
    for (int i = 0; i < pointCount; ++i)
      if (set & (1u << i)) {
        std::memcpy(&pos[n * 4], &pointPos[i * 4], 4 * sizeof(float));
        std::memcpy(&col[n * 3], &pointColor[i * 3], 3 * sizeof(float));
        ++n;
      }
    glUniform1i(lit_.pointCount, n);
    if (n) {
      glUniform4fv(lit_.pointPos, n, pos);
      glUniform3fv(lit_.pointColor, n, col);
    }
  };
  GLenum frontFace = GL_CW;
  int blendAdd = -1;  // the blend function set last: 1 additive, 0 alpha, -1 unknown
  auto drawMesh = [&](const DrawItem& item) {
    MeshRenderer& mr = *item.renderer;
    const bool coarse = item.coarse;
    const Material& m = mr.sharedMaterial ? *mr.sharedMaterial : kDefault;
    GpuMesh* gm = MeshFor(coarse ? mr.coarseMesh : mr.mesh);
    stats_.coarseMeshes += coarse ? 1 : 0;
    const unsigned tex = m.mainTexture ? TextureFor(m.mainTexture.get(), m.mainTexture) : 0;
    const uint32_t lights = m.unlit ? 0u : lightsReaching(item.bounds);
    if (!bindLit(!m.unlit && (m.surface != Surface::None || gm->hasSurfaces), tex != 0)) return;
    LitVariant& lv = *bound;
    const Mat4 model = mr.transform().localToWorld();
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(lit_.model, 1, GL_FALSE, &model[0][0]);
    glUniformMatrix3fv(lit_.normalMat, 1, GL_FALSE, &normalMat[0][0]);
    setLights(lv, lights);
    stats_.litMeshes += lights ? 1 : 0;
    // The material's values, each sent only when it differs from what the program holds.
    LitVariant::Look& was = lv.look;
    if (was.color != m.color) {
      was.color = m.color;
      glUniform4f(lit_.color, m.color.r, m.color.g, m.color.b, m.color.a);
    }
    if (tex && was.texScale != m.textureScale) {
      was.texScale = m.textureScale;
      glUniform2f(lit_.texScale, m.textureScale.x, m.textureScale.y);
    }
    const float glow = m.floats.empty() ? 1.0f : m.GetFloat("_EmissionScaleUI", 1.0f);
    const Vec3 emission = Vec3(m.emissionColor.r, m.emissionColor.g, m.emissionColor.b) * glow;
    if (was.emission != emission) {
      was.emission = emission;
      glUniform3fv(lit_.emission, 1, &emission[0]);
    }
    auto setInt = [](int& held, int value, int location) {
      if (held == value) return;
      held = value;
      glUniform1i(location, value);
    };
    auto setFloat = [](float& held, float value, int location) {
      if (held == value) return;
      held = value;
      glUniform1f(location, value);
    };
    setInt(was.unlit, m.unlit ? 1 : 0, lit_.unlit);
    setInt(was.surface, int(m.surface), lit_.surface);
    setFloat(was.detailScale, std::max(m.detailScale, 0.01f), lit_.detailScale);
    setFloat(was.variation, std::max(mr.variation, 0.0f), lit_.variation);
    setFloat(was.roughness, m.roughness, lit_.roughness);
    setFloat(was.metallic, std::clamp(m.metallic, 0.0f, 1.0f), lit_.metallic);
    if (blendAdd != (m.additive ? 1 : 0)) {
      blendAdd = m.additive ? 1 : 0;
      glBlendFunc(GL_SRC_ALPHA, m.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    }
    // A mirrored object turns its faces inside out.
    const GLenum face = glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW;
    if (face != frontFace) {
      frontFace = face;
      glFrontFace(face);
    }
    glBindVertexArray(gm->vao);
    glDrawElements(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    ++stats_.meshesDrawn;
    stats_.triangles += gm->indexCount / 3;
  };
  glDisable(GL_BLEND);
  // The opaque meshes go to the rasteriser in parts: a software rasteriser starts on what it was
  // sent only at a flush, so without one its threads idle while this thread prepares the whole
  // view, and this thread idles while they draw it; in parts they overlap.
  int flushedAt = stats_.triangles;
  for (const DrawItem& item : opaque_) {
    drawMesh(item);
    if (stats_.triangles - flushedAt >= kTrianglesPerFlush) {
      glFlush();
      flushedAt = stats_.triangles;
    }
  }
  glFrontFace(frontFace = GL_CW);
  if (cam.clearFlags == Camera::ClearFlags::Skybox) DrawSky(cam, viewProj);
  if (haveDecals) DrawDecals(cam, sunDir, sunColor);
  if (!transparent_.empty()) {
    bound = nullptr;  // the sky and decals used programs of their own
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    blendAdd = 0;
    glDepthMask(GL_FALSE);
    for (const DrawItem& item : transparent_) drawMesh(item);
    glDepthMask(GL_TRUE);
    glFrontFace(frontFace = GL_CW);
  }

  if (haveSprites) {
    glUseProgram(spriteProgram_);
    SetFinishUniforms(spriteProgram_);
    glUniformMatrix4fv(sprite_.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform1i(sprite_.tex, 0);
    glUniform3fv(sprite_.camPos, 1, &camPos[0]);
    glUniform1i(sprite_.fogMode, fogMode);
    glUniform3fv(sprite_.fogColor, 1, &Rgb(rs.fogColor)[0]);
    glUniform4fv(sprite_.fogParams, 1, &fogParams[0]);
    glBindTexture(GL_TEXTURE_2D, softTexture_);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (bool additive : {false, true}) {
      BuildSprites(cam, additive);
      DrawSprites(viewProj, additive);
    }
    glDepthMask(GL_TRUE);
  }

  if (!overlay_.empty()) {
    // Over everything the camera drew: the scissor still holds its viewport.
    std::sort(overlay_.begin(), overlay_.end(), [](auto& a, auto& b) { return a.key < b.key; });
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    passViewProj = cam.overlayProjectionMatrix() * cam.worldToCameraMatrix();
    ++cameraPass_;
    bound = nullptr;
    blendAdd = -1;  // the sprites set their own
    bool blending = false;
    for (const DrawItem& item : overlay_) {
      if (item.key > -1e9f && !blending) {
        blending = true;
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
      }
      drawMesh(item);
    }
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CW);
  }
  glDisable(GL_SCISSOR_TEST);
}

void RenderSystem::DrawSky(const Camera& cam, const Mat4&) {
  const RenderSettings& rs = RenderScene::Of(world_).settings;
  // At the far plane behind everything drawn so far: only uncovered pixels are shaded.
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glUseProgram(skyProgram_);
  SetFinishUniforms(skyProgram_);
  Vec3 sunDir = glm::normalize(Vec3(0.35f, -1.0f, 0.45f));
  Vec3 sunColor(0.0f);
  for (Light* l : RenderScene::Of(world_).lights())
    if (l->type == Light::Type::Directional) {
      sunDir = glm::normalize(l->transform().forward());
      sunColor = Rgb(l->color) * l->intensity;
      break;
    }
  // View rays from the camera's axes: the dome is infinitely far.
  const Vec3 camPos = cam.transform().position();
  const Quat rot = cam.transform().rotation();
  const float tanY = std::tan(glm::radians(cam.fieldOfView) * 0.5f), tanX = tanY * cam.aspect();
  const Vec3 right = rot * Vec3(tanX, 0, 0), up = rot * Vec3(0, tanY, 0), fwd = rot * Vec3(0, 0, 1);
  glUniform3fv(glGetUniformLocation(skyProgram_, "uRayRight"), 1, &right[0]);
  glUniform3fv(glGetUniformLocation(skyProgram_, "uRayUp"), 1, &up[0]);
  glUniform3fv(glGetUniformLocation(skyProgram_, "uRayForward"), 1, &fwd[0]);
  glUniform3fv(sky_.camPos, 1, &camPos[0]);
  glUniform3fv(sky_.top, 1, &Rgb(rs.skyTopColor)[0]);
  glUniform3fv(sky_.horizon, 1, &Rgb(rs.skyHorizonColor)[0]);
  glUniform3fv(sky_.cloudColor, 1, &Rgb(rs.cloudColor)[0]);
  glUniform1f(sky_.cover, std::clamp(rs.cloudCover, 0.0f, 1.0f));
  glUniform2f(sky_.wind, rs.cloudWind.x, rs.cloudWind.y);
  glUniform1f(sky_.time, std::fmod(world_.time.time, 10000.0f));
  glUniform3fv(sky_.sunDir, 1, &sunDir[0]);
  glUniform3fv(sky_.sunColor, 1, &sunColor[0]);
  glUniform1i(sky_.fog, rs.fog ? 1 : 0);
  glUniform3fv(sky_.fogColor, 1, &Rgb(rs.fogColor)[0]);
  const Vec4 fogParams{rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance, std::clamp(rs.fogMaxOpacity, 0.0f, 1.0f)};
  glUniform4fv(glGetUniformLocation(skyProgram_, "uFogParams"), 1, &fogParams[0]);
  glUniform1i(sky_.octaves, quality_.cloudOctaves);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, cloudTex_);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void RenderSystem::DrawDecals(const Camera& cam, const Vec3& sunDir, const Vec3& sunColor) {
  const RenderSettings& rs = RenderScene::Of(world_).settings;
  const float now = world_.time.time;
  spriteVerts_.clear();
  for (Renderer* r : RenderScene::Of(world_).renderers()) {
    auto* set = dynamic_cast<DecalSet*>(r);
    if (!set || set->gameObject().destroyed() || set->decals().empty() || !cam.CanSee(set->worldBounds())) continue;
    for (const DecalSet::Decal& d : set->decals()) {
      const float alpha = set->Opacity(d, now);
      if (alpha <= 0) continue;
      const Vec3 n = d.normal;
      const Vec3 ref = std::abs(n.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
      Vec3 t = glm::normalize(glm::cross(ref, n));
      Vec3 b = glm::cross(n, t);
      const float ca = std::cos(d.angle), sa = std::sin(d.angle);
      const Vec3 tr = (t * ca + b * sa) * (d.size * 0.5f), br = (b * ca - t * sa) * (d.size * 0.5f);
      // Lit on the CPU: the stain is flat, one light value for all of it.
      const Vec3 light = Rgb(rs.ambientLight) + sunColor * std::max(glm::dot(n, -sunDir), 0.0f) * 0.7f;
      const Color col{d.color.r * light.x, d.color.g * light.y, d.color.b * light.z, d.color.a * alpha};
      const float u0 = float(d.variant & 3) * 0.25f;
      SpriteVertex v[4];
      const Vec3 p[4] = {d.position - tr - br, d.position + tr - br, d.position + tr + br, d.position - tr + br};
      const Vec2 uv[4] = {{u0, 0}, {u0 + 0.25f, 0}, {u0 + 0.25f, 1}, {u0, 1}};
      for (int i = 0; i < 4; ++i) {
        v[i].pos = p[i];
        v[i].uv = uv[i];
        PutColor(v[i].color, col);
      }
      for (int i : {0, 1, 2, 0, 2, 3}) spriteVerts_.push_back(v[i]);
      ++stats_.decals;
    }
  }
  if (spriteVerts_.empty()) return;
  const int fogMode = !rs.fog ? 0 : rs.fogMode == RenderSettings::FogMode::Linear ? 1
                                   : rs.fogMode == RenderSettings::FogMode::Exponential ? 2 : 3;
  const Vec4 fogParams{rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance, std::clamp(rs.fogMaxOpacity, 0.0f, 1.0f)};
  const Mat4 viewProj = cam.viewProjection();
  const Vec3 camPos = cam.transform().position();
  glUseProgram(spriteProgram_);
  SetFinishUniforms(spriteProgram_);
  glUniformMatrix4fv(sprite_.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniform1i(sprite_.tex, 0);
  glUniform3fv(sprite_.camPos, 1, &camPos[0]);
  glUniform1i(sprite_.fogMode, fogMode);
  glUniform3fv(sprite_.fogColor, 1, &Rgb(rs.fogColor)[0]);
  glUniform4fv(sprite_.fogParams, 1, &fogParams[0]);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, splatTex_);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -2.0f);
  DrawSprites(viewProj, false);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void RenderSystem::DrawPost(float splatter, uint32_t pattern) {
  glDisable(GL_BLEND);
  // A scene drawn smaller than the window is scaled up here: read with bilinear filtering, its
  // edges smoothed in its own texels.
  const bool scaled = sceneW_ != targetW_ || sceneH_ != targetH_;
  if (!UsePost((splatter > 0 ? 1 : 0) + (scaled ? 3 : 0))) return;
  glUniform2f(post_.invSize, 1.0f / float(targetW_), 1.0f / float(targetH_));
  if (scaled) glUniform2f(post_.sceneTexel, 1.0f / float(std::max(sceneW_, 1)), 1.0f / float(std::max(sceneH_, 1)));
  glUniform1f(post_.splatter, splatter);
  glUniform1f(post_.pattern, float(pattern % 1000u) * 0.731f);
  glUniform1f(post_.aspect, float(targetW_) / float(std::max(targetH_, 1)));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, splatTex_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneTex_);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

void RenderSystem::DrawSplatterOverlay(float splatter, uint32_t pattern) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (!UsePost(2)) return;
  glUniform2f(post_.invSize, 1.0f / float(targetW_), 1.0f / float(targetH_));
  glUniform1f(post_.splatter, splatter);
  glUniform1f(post_.pattern, float(pattern % 1000u) * 0.731f);
  glUniform1f(post_.aspect, float(targetW_) / float(std::max(targetH_, 1)));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, splatTex_);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

void RenderSystem::DrawGlitch(float intensity) {
  glitchDrawnFrame_ = frames_;
  if (!glitchTex_ || glitchW_ != targetW_ || glitchH_ != targetH_) {
    if (!glitchTex_) glGenTextures(1, &glitchTex_);
    glBindTexture(GL_TEXTURE_2D, glitchTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, targetW_, targetH_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glitchW_ = targetW_;
    glitchH_ = targetH_;
  }
  if (!glitchProgram_) {
    std::string err;
    const std::string v = "#version 330 core\n";
    glitchProgram_ = Link(v + shaders::kFullscreenVs, v + shaders::kGlitchFs, err);
    if (!glitchProgram_) {
      log::error("renderer: the glitch cannot be built: {}", err);
      glitchProgram_ = ~0u;
    } else {
      glitchFrame_ = glGetUniformLocation(glitchProgram_, "uFrame");
      glitchSize_ = glGetUniformLocation(glitchProgram_, "uSize");
      glitchTime_ = glGetUniformLocation(glitchProgram_, "uTime");
      glitchAmount_ = glGetUniformLocation(glitchProgram_, "uAmount");
    }
  }
  if (glitchProgram_ == ~0u) return;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, glitchTex_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, targetW_, targetH_);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glUseProgram(glitchProgram_);
  glUniform1i(glitchFrame_, 0);
  glUniform2f(glitchSize_, float(targetW_), float(targetH_));
  glUniform1f(glitchTime_, std::fmod(world_.time.unscaledTime, 10000.0f));
  glUniform1f(glitchAmount_, intensity);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

void RenderSystem::BuildSprites(const Camera& cam, bool additive) {
  spriteVerts_.clear();
  const Quat camRot = cam.transform().rotation();
  const Vec3 right = camRot * Vec3(1, 0, 0), up = camRot * Vec3(0, 1, 0);
  const Vec3 camPos = cam.transform().position();
  const Vec2 centreUv{0.5f, 0.5f};
  auto quad = [&](const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& ca, const Color& cb,
                  bool textured) {
    SpriteVertex v[4];
    const Vec3 p[4] = {a, b, c, d};
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      v[i].pos = p[i];
      v[i].uv = textured ? uv[i] : centreUv;
      PutColor(v[i].color, (i == 0 || i == 3) ? ca : cb);
    }
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) spriteVerts_.push_back(v[i]);
  };
  for (Renderer* r : RenderScene::Of(world_).renderers()) {
    const int layer = r->gameObject().layer;
    if (layer < 0 || layer > 31 || !(cam.cullingMask & (1u << layer)) || r->gameObject().destroyed()) continue;
    if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
      if (ps->additive != additive || ps->particles().empty() || !cam.CanSee(ps->worldBounds())) continue;
      const Vec3 origin = ps->transform().position();
      const Color tint = ps->sharedMaterial ? ps->sharedMaterial->color : Color::white();
      for (const auto& p : ps->particles()) {
        const Vec3 c = ps->main.worldSpace ? p.position : origin + p.position;
        const Vec3 rx = right * p.size * 0.5f, uy = up * p.size * 0.5f;
        Color col{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a};
        quad(c - rx + uy, c + rx + uy, c + rx - uy, c - rx - uy, col, col, true);
        ++stats_.particles;
      }
    } else if (auto* lr = dynamic_cast<LineRenderer*>(r)) {
      // Lines blend normally unless their material adds light (tracers).
      if ((lr->sharedMaterial && lr->sharedMaterial->additive) != additive) continue;
      const int n = lr->positionCount();
      if (n < 2 || !cam.CanSee(lr->worldBounds())) continue;
      const int segments = lr->loop ? n : n - 1;
      for (int i = 0; i < segments; ++i) {
        const Vec3 a = lr->WorldPoint(i), b = lr->WorldPoint((i + 1) % n);
        const float ta = float(i) / float(segments), tb = float(i + 1) / float(segments);
        const Vec3 dir = b - a;
        Vec3 side = glm::cross(dir, (a + b) * 0.5f - camPos);
        if (glm::length(side) < 1e-6f) continue;
        side = glm::normalize(side);
        const float wa = (lr->startWidth + (lr->endWidth - lr->startWidth) * ta) * 0.5f;
        const float wb = (lr->startWidth + (lr->endWidth - lr->startWidth) * tb) * 0.5f;
        const Color ca = Lerp(lr->startColor, lr->endColor, ta), cb = Lerp(lr->startColor, lr->endColor, tb);
        quad(a + side * wa, b + side * wb, b - side * wb, a - side * wa, ca, cb, false);
      }
    } else if (auto* bb = dynamic_cast<Billboard*>(r)) {
      if (additive || !cam.CanSee(bb->worldBounds())) continue;  // bars blend normally
      const Vec3 c = bb->centre();
      const Vec3 rx = right * bb->size.x * 0.5f, uy = up * bb->size.y * 0.5f;
      quad(c - rx + uy, c + rx + uy, c + rx - uy, c - rx - uy, bb->backgroundColor, bb->backgroundColor, false);
      const float f = std::clamp(bb->fillAmount, 0.0f, 1.0f);
      if (f > 0) {
        const Vec3 left = c - rx, fillRight = left + right * bb->size.x * f;
        const Vec3 towards = glm::normalize(camPos - c) * 0.005f;  // just in front of the background
        quad(left + uy + towards, fillRight + uy + towards, fillRight - uy + towards, left - uy + towards, bb->color,
             bb->color, false);
      }
    }
  }
}

void RenderSystem::DrawSprites(const Mat4&, bool additive) {
  if (spriteVerts_.empty()) return;
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  // Fresh storage for every upload: overwriting the buffer the blended sprites of this view
  // still read would make a software rasteriser finish the whole view first.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(spriteVerts_.size() * sizeof(SpriteVertex)), spriteVerts_.data(),
               GL_STREAM_DRAW);
  if (additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(spriteVerts_.size()));
  ++stats_.drawCalls;
}

void RenderSystem::BuildInterface() {
  FontLibrary::Instance().BeginFrame();
  InterfaceSystem& ui = InterfaceSystem::Of(world_);
  ui.Collect(items_);
  geometry_.Clear();
  for (const InterfaceItem& item : items_) geometry_.AddItem(item);
  geometry_.AddGuiCommands(Gui::commands());
  if (ui.virtualCursor) geometry_.AddCursor(*ui.virtualCursor);
  stats_.interfaceVertices = int(geometry_.vertices.size());
}

void RenderSystem::DrawInterface() {
  if (geometry_.vertices.empty()) return;

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram_);
  glUniform2f(uiScreen_, Canvas::screenSize.x, Canvas::screenSize.y);
  glUniform1i(uiTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  const size_t bytes = geometry_.vertices.size() * sizeof(InterfaceVertex);
  if (bytes > uiCapacity_) {
    uiCapacity_ = std::max(bytes, uiCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiCapacity_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), geometry_.vertices.data());
  for (const InterfaceBatch& b : geometry_.batches) {
    if (b.count == 0) continue;
    const unsigned tex = TextureFor(b.texture, b.texturePtr);
    if (!tex) continue;
    glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
    ++stats_.drawCalls;
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void RenderSystem::BlitToWindow(int windowWidth, int windowHeight) {
  if (!context_ || !fbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, targetW_, targetH_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                    (windowWidth == targetW_ && windowHeight == targetH_) ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

bool RenderSystem::ReadFrame(Texture2D& out) {
  if (!context_ || !haveFrame_) return false;
  if (!composed_) Compose();  // the newest scene, finished as the next frame would show it
  out.Resize(targetW_, targetH_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, targetW_, targetH_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  // GL rows run bottom to top; textures here run top to bottom.
  const size_t row = size_t(targetW_) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < targetH_ / 2; ++y) {
    uint8_t* a = &out.rgba[size_t(y) * row];
    uint8_t* b = &out.rgba[size_t(targetH_ - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;  // the screen is opaque
  ++out.version;
  return true;
}

// --- capture and PNG ---

bool ScreenCapture::ReadScreen(World& world, Texture2D& tex) {
  RenderSystem* r = world.GetSystem<RenderSystem>();
  return r && r->ReadFrame(tex);
}

TexturePtr ScreenCapture::CaptureScreenshotAsTexture(World& world) {
  auto tex = std::make_shared<Texture2D>();
  tex->name = "screenshot";
  if (!ReadScreen(world, *tex)) {
    log::info("screen capture: no rendered frame (headless); the picture is black");
    tex->Resize(std::max(1, int(Canvas::screenSize.x)), std::max(1, int(Canvas::screenSize.y)));
    for (size_t i = 3; i < tex->rgba.size(); i += 4) tex->rgba[i] = 255;
  }
  return tex;
}

std::vector<uint8_t> EncodeToPNG(const Texture2D& tex, int channels) {
  std::vector<uint8_t> out;
  if (tex.width <= 0 || tex.height <= 0 || tex.rgba.size() < size_t(tex.width) * size_t(tex.height) * 4) return out;
  channels = channels == 3 ? 3 : 4;
  std::vector<uint8_t> rgb;
  const uint8_t* data = tex.rgba.data();
  if (channels == 3) {
    rgb.resize(size_t(tex.width) * size_t(tex.height) * 3);
    for (size_t i = 0, n = size_t(tex.width) * size_t(tex.height); i < n; ++i)
      std::memcpy(&rgb[i * 3], &tex.rgba[i * 4], 3);
    data = rgb.data();
  }
  auto sink = [](void* ctx, void* bytes, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    v->insert(v->end(), static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
  };
  if (!stbi_write_png_to_func(sink, &out, tex.width, tex.height, channels, data, tex.width * channels)) out.clear();
  return out;
}

bool WritePNG(const std::string& path, const Texture2D& tex, int channels) {
  const std::vector<uint8_t> png = EncodeToPNG(tex, channels);
  if (png.empty()) {
    log::error("PNG '{}': the image is empty ({}x{}); nothing written", path, tex.width, tex.height);
    return false;
  }
  std::error_code ec;
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  if (f) f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  if (!f) {
    log::error("PNG '{}' cannot be written{}", path, ec ? ": " + ec.message() : "");
    return false;
  }
  return true;
}

}  // namespace ash
