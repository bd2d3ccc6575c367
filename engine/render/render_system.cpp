#include "engine/render/render_system.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/ui/font.h"

namespace ash {

namespace {

const char* kLitVs = R"(#version 330 core
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=2) in vec2 aUv;
layout(location=3) in vec4 aColor;
uniform mat4 uModel, uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld; out vec3 vNormal; out vec2 vUv; out vec4 vColor;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz; vNormal = uNormalMat * aNormal; vUv = aUv; vColor = aColor;
  gl_Position = uViewProj * w;
})";

const char* kFogGlsl = R"(
uniform vec3 uCamPos;
uniform int uFogMode;      // 0 none, 1 linear, 2 exp, 3 exp2
uniform vec3 uFogColor;
uniform vec3 uFogParams;   // density, start, end
vec3 ApplyFog(vec3 c, vec3 world) {
  if (uFogMode == 0) return c;
  float d = length(world - uCamPos);
  float f = 1.0;
  if (uFogMode == 1) f = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-3), 0.0, 1.0);
  else if (uFogMode == 2) f = exp(-uFogParams.x * d);
  else { float k = uFogParams.x * d; f = exp(-k * k); }
  return mix(uFogColor, c, f);
})";

const char* kLitFsMain = R"(
in vec3 vWorld; in vec3 vNormal; in vec2 vUv; in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uUseTex;
uniform vec2 uTexScale;
uniform vec3 uEmission;
uniform int uUnlit;
uniform vec3 uAmbient, uSunDir, uSunColor;
uniform int uPointCount;
uniform vec4 uPointPos[4];    // xyz position, w range
uniform vec3 uPointColor[4];
out vec4 frag;
void main() {
  vec4 base = uColor * vColor;
  if (uUseTex == 1) base *= texture(uTex, vUv * uTexScale);
  vec3 c = base.rgb;
  if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
    for (int i = 0; i < uPointCount; ++i) {
      vec3 L = uPointPos[i].xyz - vWorld;
      float dist = max(length(L), 1e-4);
      float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
      light += uPointColor[i] * max(dot(n, L / dist), 0.0) * att * att;
    }
    c *= light;
  }
  c += uEmission;
  frag = vec4(ApplyFog(c, vWorld), base.a);
})";

const char* kSpriteVs = R"(#version 330 core
layout(location=0) in vec3 aPos;
layout(location=1) in vec2 aUv;
layout(location=2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld; out vec2 vUv; out vec4 vColor;
void main() { vWorld = aPos; vUv = aUv; vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); })";

const char* kSpriteFsMain = R"(
in vec3 vWorld; in vec2 vUv; in vec4 vColor;
uniform sampler2D uTex;
out vec4 frag;
void main() {
  vec4 c = texture(uTex, vUv) * vColor;
  frag = vec4(ApplyFog(c.rgb, vWorld), c.a);
})";

const char* kUiVs = R"(#version 330 core
layout(location=0) in vec2 aPos;
layout(location=1) in vec2 aUv;
layout(location=2) in vec4 aColor;
layout(location=3) in vec2 aLocal;
layout(location=4) in vec2 aEffect;
uniform vec2 uScreen;
out vec2 vUv; out vec4 vColor; out vec2 vLocal; out vec2 vEffect;
void main() {
  vUv = aUv; vColor = aColor; vLocal = aLocal; vEffect = aEffect;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
})";

const char* kUiFs = R"(#version 330 core
in vec2 vUv; in vec4 vColor; in vec2 vLocal; in vec2 vEffect;
uniform sampler2D uTex;
out vec4 frag;
void main() {
  vec4 c = texture(uTex, vUv) * vColor;
  c.rgb += c.rgb * vEffect.x;                       // _EmissionScaleUI
  if (vEffect.y >= 0.0) {                           // _NormalizedTime: a diagonal shine band
    float d = abs(vLocal.x + (1.0 - vLocal.y) * 0.4 - (vEffect.y * 1.8 - 0.4));
    c.rgb += vec3(0.6) * (1.0 - smoothstep(0.0, 0.12, d));
  }
  frag = c;
})";

const char* kSkyVs = R"(#version 330 core
out float vT;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vT = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
})";

const char* kSkyFs = R"(#version 330 core
in float vT;
uniform vec3 uTop, uHorizon;
out vec4 frag;
void main() { frag = vec4(mix(uHorizon, uTop, clamp(vT * 1.4 - 0.3, 0.0, 1.0)), 1.0); })";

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
};

struct RenderSystem::GpuTexture {
  std::weak_ptr<Texture2D> owner;
  uint64_t version = ~0ull;
  unsigned id = 0;
  int width = 0, height = 0;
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

bool RenderSystem::Init() {
  if (!epoxy_has_gl_extension("GL_ARB_framebuffer_object") && epoxy_gl_version() < 30) {
    error_ = "the GL context lacks framebuffer objects";
    return false;
  }
  const std::string fogHeader = std::string("#version 330 core\n") + kFogGlsl;
  std::string err;
  litProgram_ = Link(kLitVs, fogHeader + kLitFsMain, err);
  if (litProgram_) spriteProgram_ = Link(kSpriteVs, fogHeader + kSpriteFsMain, err);
  if (spriteProgram_) uiProgram_ = Link(kUiVs, kUiFs, err);
  if (uiProgram_) skyProgram_ = Link(kSkyVs, kSkyFs, err);
  if (!skyProgram_) {
    error_ = err;
    return false;
  }
  auto u = [](unsigned p, const char* n) { return glGetUniformLocation(p, n); };
  lit_ = {u(litProgram_, "uModel"), u(litProgram_, "uViewProj"), u(litProgram_, "uNormalMat"),
          u(litProgram_, "uColor"), u(litProgram_, "uTex"), u(litProgram_, "uUseTex"),
          u(litProgram_, "uTexScale"), u(litProgram_, "uEmission"), u(litProgram_, "uUnlit"),
          u(litProgram_, "uAmbient"), u(litProgram_, "uSunDir"), u(litProgram_, "uSunColor"),
          u(litProgram_, "uPointCount"), u(litProgram_, "uPointPos"), u(litProgram_, "uPointColor"),
          u(litProgram_, "uCamPos"), u(litProgram_, "uFogMode"), u(litProgram_, "uFogColor"),
          u(litProgram_, "uFogParams")};
  sprite_ = {u(spriteProgram_, "uViewProj"), u(spriteProgram_, "uTex"), u(spriteProgram_, "uCamPos"),
             u(spriteProgram_, "uFogMode"), u(spriteProgram_, "uFogColor"), u(spriteProgram_, "uFogParams")};
  uiScreen_ = u(uiProgram_, "uScreen");
  uiTex_ = u(uiProgram_, "uTex");
  skyTop_ = u(skyProgram_, "uTop");
  skyHorizon_ = u(skyProgram_, "uHorizon");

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
  glGenTextures(1, &softTexture_);
  glBindTexture(GL_TEXTURE_2D, softTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSoft, kSoft, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
  const unsigned programs[] = {litProgram_, spriteProgram_, uiProgram_, skyProgram_};
  for (unsigned p : programs)
    if (p) glDeleteProgram(p);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &spriteVao_);
  glDeleteBuffers(1, &spriteVbo_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteBuffers(1, &uiVbo_);
  glDeleteTextures(1, &softTexture_);
  glDeleteTextures(1, &colorTex_);
  glDeleteRenderbuffers(1, &depthRb_);
  glDeleteFramebuffers(1, &fbo_);
}

void RenderSystem::ContextLost() {
  context_ = false;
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
    slot->version = mesh->version;
  }
  return slot.get();
}

unsigned RenderSystem::TextureFor(const Texture2D* tex, const TexturePtr& keepAlive) {
  if (!tex || tex->width <= 0 || tex->height <= 0 ||
      tex->rgba.size() < size_t(tex->width) * size_t(tex->height) * 4)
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
    if (slot->width == tex->width && slot->height == tex->height)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex->width, tex->height, GL_RGBA, GL_UNSIGNED_BYTE, tex->rgba.data());
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, tex->rgba.data());
    slot->width = tex->width;
    slot->height = tex->height;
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

void RenderSystem::Render() {
  if (!context_ || !ok() || !world_.time.drawFrame) return;
  stats_ = {};
  const int w = std::max(1, int(Canvas::screenSize.x)), h = std::max(1, int(Canvas::screenSize.y));
  EnsureTarget(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  cameras_ = RenderScene::Of(world_).cameras();
  std::stable_sort(cameras_.begin(), cameras_.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  for (Camera* c : cameras_)
    if (!c->gameObject().destroyed()) DrawCamera(*c);

  glViewport(0, 0, w, h);
  DrawInterface();
  glBindVertexArray(0);
  haveFrame_ = true;
  if (++frames_ % 300 == 0) Prune();
}

void RenderSystem::DrawCamera(Camera& cam) {
  const RenderSettings& rs = RenderScene::Of(world_).settings;
  const int sw = int(Canvas::screenSize.x), sh = int(Canvas::screenSize.y);
  const int vx = int(cam.rect.x * float(sw)), vy = int(cam.rect.y * float(sh));
  glViewport(vx, vy, cam.pixelWidth(), cam.pixelHeight());
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, cam.pixelWidth(), cam.pixelHeight());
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
  bool haveSprites = false;
  for (Renderer* r : RenderScene::Of(world_).renderers()) {
    const int layer = r->gameObject().layer;
    if (layer < 0 || layer > 31 || !(cam.cullingMask & (1u << layer)) || r->gameObject().destroyed()) continue;
    auto* mr = dynamic_cast<MeshRenderer*>(r);
    if (!mr) {
      haveSprites = true;
      continue;
    }
    if (!mr->mesh || mr->mesh->indices.empty()) continue;
    const Bounds b = mr->worldBounds();
    if (!cam.CanSee(b)) {
      ++stats_.meshesCulled;
      continue;
    }
    const float depth = glm::dot(b.center() - camPos, camFwd);
    const Material* m = mr->sharedMaterial.get();
    if (m && (m->transparent || m->color.a < 0.999f)) transparent_.push_back({depth, mr});
    else opaque_.push_back({depth, mr});
  }
  std::sort(opaque_.begin(), opaque_.end(), [](auto& a, auto& b) { return a.first < b.first; });  // near first
  std::sort(transparent_.begin(), transparent_.end(), [](auto& a, auto& b) { return a.first > b.first; });

  // Lights.
  Vec3 sunDir = glm::normalize(Vec3(0.35f, -1.0f, 0.45f));
  Vec3 sunColor{0.85f, 0.83f, 0.78f};
  bool haveSun = false;
  int points = 0;
  float pointPos[16];
  float pointColor[12];
  for (Light* l : RenderScene::Of(world_).lights()) {
    if (l->type == Light::Type::Directional && !haveSun) {
      haveSun = true;
      sunDir = l->transform().forward();
      sunColor = Rgb(l->color) * l->intensity;
    } else if (l->type == Light::Type::Point && points < 4) {
      const Vec3 p = l->transform().position();
      pointPos[points * 4 + 0] = p.x;
      pointPos[points * 4 + 1] = p.y;
      pointPos[points * 4 + 2] = p.z;
      pointPos[points * 4 + 3] = std::max(l->range, 0.01f);
      const Vec3 c = Rgb(l->color) * l->intensity;
      pointColor[points * 3 + 0] = c.x;
      pointColor[points * 3 + 1] = c.y;
      pointColor[points * 3 + 2] = c.z;
      ++points;
    }
  }

  const int fogMode = !rs.fog ? 0 : rs.fogMode == RenderSettings::FogMode::Linear ? 1
                                   : rs.fogMode == RenderSettings::FogMode::Exponential ? 2 : 3;
  const Vec3 fogParams{rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance};

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // left-handed meshes: clockwise seen from outside
  glUseProgram(litProgram_);
  glUniformMatrix4fv(lit_.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniform3fv(lit_.ambient, 1, &Rgb(rs.ambientLight)[0]);
  glUniform3fv(lit_.sunDir, 1, &sunDir[0]);
  glUniform3fv(lit_.sunColor, 1, &sunColor[0]);
  glUniform1i(lit_.pointCount, points);
  if (points) {
    glUniform4fv(lit_.pointPos, points, pointPos);
    glUniform3fv(lit_.pointColor, points, pointColor);
  }
  glUniform3fv(lit_.camPos, 1, &camPos[0]);
  glUniform1i(lit_.fogMode, fogMode);
  glUniform3fv(lit_.fogColor, 1, &Rgb(rs.fogColor)[0]);
  glUniform3fv(lit_.fogParams, 1, &fogParams[0]);
  glUniform1i(lit_.tex, 0);
  glActiveTexture(GL_TEXTURE0);

  static const Material kDefault = [] {
    Material m;
    m.color = {0.8f, 0.8f, 0.8f, 1};
    return m;
  }();
  auto drawMesh = [&](MeshRenderer& mr) {
    const Material& m = mr.sharedMaterial ? *mr.sharedMaterial : kDefault;
    GpuMesh* gm = MeshFor(mr.mesh);
    const Mat4 model = mr.transform().localToWorld();
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(lit_.model, 1, GL_FALSE, &model[0][0]);
    glUniformMatrix3fv(lit_.normalMat, 1, GL_FALSE, &normalMat[0][0]);
    glUniform4f(lit_.color, m.color.r, m.color.g, m.color.b, m.color.a);
    const unsigned tex = m.mainTexture ? TextureFor(m.mainTexture.get(), m.mainTexture) : 0;
    glUniform1i(lit_.useTex, tex ? 1 : 0);
    if (tex) glUniform2f(lit_.texScale, m.textureScale.x, m.textureScale.y);
    const float glow = m.floats.empty() ? 1.0f : m.GetFloat("_EmissionScaleUI", 1.0f);
    glUniform3f(lit_.emission, m.emissionColor.r * glow, m.emissionColor.g * glow, m.emissionColor.b * glow);
    glUniform1i(lit_.unlit, m.unlit ? 1 : 0);
    // A mirrored object turns its faces inside out.
    glFrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW);
    glBindVertexArray(gm->vao);
    glDrawElements(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    ++stats_.meshesDrawn;
  };
  glDisable(GL_BLEND);
  for (auto& [_, mr] : opaque_) drawMesh(*mr);
  glFrontFace(GL_CW);
  if (cam.clearFlags == Camera::ClearFlags::Skybox) {
    // At the far plane behind everything drawn so far: only uncovered pixels are shaded.
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    glUniform3fv(skyTop_, 1, &Rgb(rs.skyTopColor)[0]);
    glUniform3fv(skyHorizon_, 1, &Rgb(rs.skyHorizonColor)[0]);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
  }
  if (!transparent_.empty()) {
    glUseProgram(litProgram_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (auto& [_, mr] : transparent_) drawMesh(*mr);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CW);
  }

  if (haveSprites) {
    glUseProgram(spriteProgram_);
    glUniformMatrix4fv(sprite_.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform1i(sprite_.tex, 0);
    glUniform3fv(sprite_.camPos, 1, &camPos[0]);
    glUniform1i(sprite_.fogMode, fogMode);
    glUniform3fv(sprite_.fogColor, 1, &Rgb(rs.fogColor)[0]);
    glUniform3fv(sprite_.fogParams, 1, &fogParams[0]);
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
  glDisable(GL_SCISSOR_TEST);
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
    } else if (additive) {
      continue;  // lines and bars blend normally
    } else if (auto* lr = dynamic_cast<LineRenderer*>(r)) {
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
      if (!cam.CanSee(bb->worldBounds())) continue;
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
  const size_t bytes = spriteVerts_.size() * sizeof(SpriteVertex);
  if (bytes > spriteCapacity_) {
    spriteCapacity_ = std::max(bytes, spriteCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(spriteCapacity_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), spriteVerts_.data());
  if (additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(spriteVerts_.size()));
  ++stats_.drawCalls;
}

void RenderSystem::DrawInterface() {
  FontLibrary::Instance().BeginFrame();
  InterfaceSystem& ui = InterfaceSystem::Of(world_);
  ui.Collect(items_);
  geometry_.Clear();
  for (const InterfaceItem& item : items_) geometry_.AddItem(item);
  geometry_.AddGuiCommands(Gui::commands());
  if (ui.virtualCursor) geometry_.AddCursor(*ui.virtualCursor);
  stats_.interfaceVertices = int(geometry_.vertices.size());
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
