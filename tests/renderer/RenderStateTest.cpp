/*
 * Checks the renderer's texture-unit and texture-generation bookkeeping, and the GL state layer
 * under it, against what a live GL context reports. State is changed by three routes, through
 * CRenderer, through GLState() and by raw GL calls, and then read back with glIsEnabled and the
 * glGet functions, so a cache that has drifted from GL shows up as a mismatch. The renderer and
 * the context are shared between tests. The fixture therefore resets the texture units first, and
 * a test that overrides a renderer member or a GL entry point puts the old value back.
 */
#include "renderer/GLState.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class RenderStateTest : public ::testing::Test {
 protected:
  // The context check stands before the first renderer call, because the reset ends in GL calls.
  // After the reset a test may count on unit 0 being active and the units being empty.
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    renderer = CRenderer::Instance();
    renderer->ResetTextureUnits();
  }
  CRenderer* renderer = nullptr;
};

TEST_F(RenderStateTest, EnableTextureLeavesExactlyOneTargetOnTheActiveUnit) {
  // Unit 2 is used rather than 0 so that the last check can tell the unit that was changed from
  // one that was not.
  renderer->SetActiveTextureUnit(2);
  renderer->EnableTexture(TEX_2D);
  renderer->EnableTexture(TEX_CUBE_MAP);
  // GL itself lets several targets be enabled on one unit, so 2D being off here is the work of
  // EnableTexture, which replaces the earlier target.
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));
  renderer->DisableTexture(static_cast<TextureTarget>(7));  // unknown code: nothing changes
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));
  renderer->DisableTexture(TEX_CUBE_MAP);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));
  renderer->SetActiveTextureUnit(0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));  // other units untouched
}

TEST_F(RenderStateTest, ResetTextureUnitsClearsEightUnitsAndSelectsUnitZero) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  for (int unit = 0; unit < 8; ++unit) {
    renderer->SetActiveTextureUnit(unit);
    // Binding a fresh name is enough to create the texture object; no image is needed, since the
    // test reads bindings and enables and draws nothing.
    GLState().BindTexture(GL_TEXTURE_2D, texture);
    renderer->EnableTexture(TEX_2D);
  }
  renderer->ResetTextureUnits();
  EXPECT_EQ(renderer->ActiveUnit(), 0);
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  EXPECT_EQ(active, GL_TEXTURE0_ARB);
  for (int unit = 0; unit < 8; ++unit) {
    glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    // Starting from -1 keeps a query that wrote nothing from passing as "no texture bound".
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0) << unit;
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << unit;
  }
  // The loop above ends with unit 7 active, so unit 0 is selected again for whatever runs next.
  glActiveTextureARB(GL_TEXTURE0_ARB);
  GLState().DeleteTextures(1, &texture);
}

// What units 0 to 7 hold after a reset: every target's enable and binding, and the active unit.
struct UnitState {
  // Indexed by unit, then by target in the order of kTargets in ReadUnits: 1D, 2D, 3D, cube map.
  // The bindings below use the same order.
  GLboolean enabled[8][4] = {};
  GLint bound[8][4] = {};
  GLint active = 0;
  // A plain unit index as the renderer counts it, while `active` holds the GL name: for unit 2
  // they are 2 and GL_TEXTURE0_ARB + 2.
  int rendererActive = -1;
};

// Both notions of the active unit are taken before the walk, because visiting the eight units
// changes the selection. The unit that was active is selected again at the end, so reading leaves
// GL as it was.
UnitState ReadUnits() {
  static const GLenum kTargets[4] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP_ARB};
  static const GLenum kBindings[4] = {GL_TEXTURE_BINDING_1D, GL_TEXTURE_BINDING_2D, GL_TEXTURE_BINDING_3D,
                                      GL_TEXTURE_BINDING_CUBE_MAP_ARB};
  UnitState state;
  state.rendererActive = CRenderer::Instance()->ActiveUnit();
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &state.active);
  for (int unit = 0; unit < 8; ++unit) {
    glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    for (int t = 0; t < 4; ++t) {
      state.enabled[unit][t] = glIsEnabled(kTargets[t]);
      glGetIntegerv(kBindings[t], &state.bound[unit][t]);
    }
  }
  glActiveTextureARB(static_cast<GLenum>(state.active));
  return state;
}

// The reset that skips units left clear must leave what the full reset of the reference drawing
// leaves, however the units were changed in between: through the renderer, by selecting a unit
// straight through GL, or on the active unit without selecting it at all.
TEST_F(RenderStateTest, ResetTextureUnitsLeavesWhatTheFullResetLeaves) {
  GLuint textures[2] = {};
  glGenTextures(2, textures);
  const GLuint color = textures[0], cube = textures[1];
  GLState().BindTexture(GL_TEXTURE_2D, color);
  const GLubyte texel[4] = {255, 0, 0, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  GLState().BindTexture(GL_TEXTURE_2D, 0);

  struct Case {
    const char* name;
    std::function<void()> between;  // runs after a first reset, before the one compared
  };
  // The closures refer to the test's locals and fixture by reference, so they may be run only
  // while this test body is running.
  const std::vector<Case> cases = {
      {"a unit selected through the renderer",
       [&] {
         renderer->SetActiveTextureUnit(3);
         renderer->EnableTexture(TEX_2D);
         GLState().BindTexture(GL_TEXTURE_2D, color);
         renderer->SetActiveTextureUnit(0);
       }},
      {"a unit selected straight through GL",
       [&] {
         glActiveTextureARB(GL_TEXTURE5_ARB);
         GLState().Enable(GL_TEXTURE_CUBE_MAP_ARB);
         GLState().BindTexture(GL_TEXTURE_CUBE_MAP_ARB, cube);
         glActiveTextureARB(GL_TEXTURE0_ARB);
       }},
      {"the active unit changed without a selection",
       [&] {
         GLState().Enable(GL_TEXTURE_2D);
         GLState().BindTexture(GL_TEXTURE_2D, color);
       }},
      {"the active unit changed, then another selected",
       [&] {
         // Unit 0 is changed first and then left. By the time of the reset it is no longer the
         // active unit, so looking at the active unit alone would miss it.
         GLState().Enable(GL_TEXTURE_2D);
         GLState().BindTexture(GL_TEXTURE_2D, color);
         renderer->SetActiveTextureUnit(4);
         GLState().Enable(GL_TEXTURE_2D);
       }},
      {"another unit left active",
       [&] {
         glActiveTextureARB(GL_TEXTURE6_ARB);
         GLState().Enable(GL_TEXTURE_3D);
         GLState().BindTexture(GL_TEXTURE_2D, color);
       }},
      {"a unit changed, reset, then the active one",
       [&] {
         // This step holds a reset of its own, so the compared reset starts from freshly cleared
         // units and has to notice changes on unit 0, made after the last selection.
         renderer->SetActiveTextureUnit(7);
         GLState().BindTexture(GL_TEXTURE_1D, color);
         renderer->SetActiveTextureUnit(0);
         renderer->ResetTextureUnits();
         GLState().Enable(GL_TEXTURE_1D);
         GLState().BindTexture(GL_TEXTURE_2D, color);
       }},
  };

  const bool reference = renderer->referenceDrawing;
  for (const Case& each : cases) {
    UnitState left[2];
    // Pass 0 turns referenceDrawing on and records the full reset; pass 1 turns it off and records
    // the reset that skips clear units. The two results land in left[0] and left[1].
    for (int fast = 0; fast < 2; ++fast) {
      // Every unit holds something, then a reset of the path under test clears them.
      for (int unit = 0; unit < 8; ++unit) {
        glActiveTextureARB(GL_TEXTURE0_ARB + unit);
        GLState().Enable(GL_TEXTURE_2D);
        GLState().BindTexture(GL_TEXTURE_2D, color);
      }
      renderer->referenceDrawing = fast == 0;
      // This reset brings the path under test to a state where it takes the units for clear.
      // `between` then dirties a few of them, which is the situation where skipping could go
      // wrong.
      renderer->ResetTextureUnits();
      each.between();
      renderer->ResetTextureUnits();
      left[fast] = ReadUnits();
    }
    renderer->referenceDrawing = reference;
    EXPECT_EQ(left[1].active, GL_TEXTURE0_ARB) << each.name;
    EXPECT_EQ(left[1].rendererActive, left[0].rendererActive) << each.name;
    for (int unit = 0; unit < 8; ++unit) {
      for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(left[1].enabled[unit][t], left[0].enabled[unit][t]) << each.name << ", unit " << unit;
        EXPECT_EQ(left[1].bound[unit][t], left[0].bound[unit][t]) << each.name << ", unit " << unit;
        // Agreement with the reference is not enough, since both paths could leave the same
        // leftovers; so the units are also required to be empty outright.
        EXPECT_FALSE(left[1].enabled[unit][t]) << each.name << ", unit " << unit;
        EXPECT_EQ(left[1].bound[unit][t], 0) << each.name << ", unit " << unit;
      }
    }
  }
  GLState().DeleteTextures(2, textures);
}

TEST_F(RenderStateTest, TexGenIssuesGLCallsOnlyOnAChange) {
  renderer->SetActiveTextureUnit(1);
  // Puts the cached mode of unit 1 at a known value, so the next request is sure to be a change
  // and to reach GL.
  renderer->SetTexGen(TEXGEN_NONE);
  renderer->SetTexGen(TEXGEN_EYE_LINEAR);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
  GLint mode = 0;
  glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
  EXPECT_EQ(mode, GL_EYE_LINEAR);

  // Change GL behind the cache's back: a repeated request must not touch GL.
  glDisable(GL_TEXTURE_GEN_S);
  // The cache still says eye-linear for this unit, so the call ends without touching GL. Had it
  // issued its calls again, GL_TEXTURE_GEN_S would be back on and the next check would fail.
  renderer->SetTexGen(TEXGEN_EYE_LINEAR);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));

  renderer->SetTexGen(TEXGEN_OBJECT_LINEAR);  // a change of mode keeps generation on
  glGetTexGeniv(GL_Q, GL_TEXTURE_GEN_MODE, &mode);
  EXPECT_EQ(mode, GL_OBJECT_LINEAR);
  renderer->SetTexGen(TEXGEN_NONE);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
  // The cache is indexed by unit number, and unit 1 was selected at the top of the test.
  EXPECT_EQ(renderer->texGenMode[1], TEXGEN_NONE);
  renderer->SetActiveTextureUnit(0);
}

TEST_F(RenderStateTest, ResetStateOnADriverWithMoreUnitsThanTheCacheStaysInsideIt) {
  const int units = renderer->numTextureUnits;
  CLog* log = renderer->log;
  // The count is forced above the length of texGenMode. A reset loop bounded by this count alone
  // would write past the array and into the log pointer saved above, which is why that pointer is
  // compared afterwards.
  renderer->numTextureUnits = 40;
  renderer->ResetState();
  EXPECT_EQ(renderer->log, log);  // the member after the cache is intact
  EXPECT_EQ(renderer->ActiveUnit(), 0);
  for (int mode : renderer->texGenMode) EXPECT_EQ(mode, TEXGEN_NONE);
  renderer->numTextureUnits = units;
  renderer->SetActiveTextureUnit(0);
}

// Every selection of a unit that reaches GL, counted in front of the tracked entry point.
int g_selections = 0;
PFNGLACTIVETEXTUREARBPROC g_selectionPassedTo = nullptr;
// Counts the call and passes it on, so GL still changes units while a counter is in place. The
// calling convention has to match the function pointer type that the address is stored in.
void APIENTRY CountedSelection(GLenum unit) {
  ++g_selections;
  g_selectionPassedTo(unit);
}
// Puts CountedSelection in place of the global entry point for the length of a scope. Only one may
// live at a time: a second would save CountedSelection as the function to pass on to, and the call
// would then recurse without end.
struct SelectionCounter {
  SelectionCounter() {
    g_selections = 0;
    g_selectionPassedTo = glActiveTextureARB;
    glActiveTextureARB = &CountedSelection;
  }
  ~SelectionCounter() { glActiveTextureARB = g_selectionPassedTo; }
  // A copy's destructor would put the old entry point back while the first counter is still meant
  // to be counting.
  SelectionCounter(const SelectionCounter&) = delete;
  SelectionCounter& operator=(const SelectionCounter&) = delete;
};

// Makes two selections of its own, there and back, so it has to be called outside the scope of a
// SelectionCounter.
GLint BoundOnUnit(int unit, GLenum binding) {
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  glActiveTextureARB(GL_TEXTURE0_ARB + unit);
  GLint bound = -1;
  glGetIntegerv(binding, &bound);
  glActiveTextureARB(static_cast<GLenum>(active));
  return bound;
}

// A record's texture unit is selected only when something on it changes: a unit that holds what
// the record names already costs no selection, and the record still leaves unit 0 active.
TEST_F(RenderStateTest, ApplySelectsOnlyTheUnitsItChanges) {
  GLuint textures[2] = {};
  glGenTextures(2, textures);
  const GLuint first = textures[0], second = textures[1];
  struct Case {
    const char* name;
    CTextureUnitState wanted;  // for unit 3, which holds `first` on its 2D target beforehand
    bool forget;               // the layer forgets what it knew before the record is applied
    // Either 0 or 2: a change on unit 3 costs one selection to go there and one to return to unit
    // 0.
    int selections;
    // The 2D binding and the 2D enable are judged apart. Switching unit 3 to the cube map turns 2D
    // off but leaves `first` bound to the 2D target, because GL keeps one binding per target.
    GLint bound2D;
    GLboolean enabled2D;
  };
  const Case cases[] = {
      {"the same target and texture", {GL_TEXTURE_2D, first}, false, 0, static_cast<GLint>(first), GL_TRUE},
      {"the same target, the texture kept",
       {GL_TEXTURE_2D, CTextureUnitState::kKeepTexture},
       false,
       0,
       static_cast<GLint>(first),
       GL_TRUE},
      {"the target kept, the same texture",
       {CTextureUnitState::kKeepTarget, first},
       false,
       0,
       static_cast<GLint>(first),
       GL_TRUE},
      {"another texture", {GL_TEXTURE_2D, second}, false, 2, static_cast<GLint>(second), GL_TRUE},
      {"the unit emptied", {0, 0}, false, 2, 0, GL_FALSE},
      {"another target", {GL_TEXTURE_CUBE_MAP_ARB, 0}, false, 2, static_cast<GLint>(first), GL_FALSE},
      {"the same, but not known", {GL_TEXTURE_2D, first}, true, 2, static_cast<GLint>(first), GL_TRUE},
  };
  for (const Case& c : cases) {
    renderer->ResetTextureUnits();
    CRenderState before;
    before.units[3] = {GL_TEXTURE_2D, first};
    GLState().Apply(before);
    // Forgetting drops the layer's knowledge, not GL's state: `first` stays bound. Unable to tell
    // that the record asks for nothing new, the layer has to select unit 3 and set it again, hence
    // 2 selections.
    if (c.forget) GLState().Forget();
    CRenderState record;
    record.units[3] = c.wanted;
    {
      // The inner scope removes the counter before the checks below, which select units
      // themselves.
      SelectionCounter counter;
      GLState().Apply(record);
      EXPECT_EQ(g_selections, c.selections) << c.name;
    }
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    EXPECT_EQ(active, GL_TEXTURE0_ARB) << c.name;
    EXPECT_EQ(BoundOnUnit(3, GL_TEXTURE_BINDING_2D), c.bound2D) << c.name;
    glActiveTextureARB(GL_TEXTURE3_ARB);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), c.enabled2D) << c.name;
    glActiveTextureARB(GL_TEXTURE0_ARB);
  }
  renderer->ResetTextureUnits();
  GLState().DeleteTextures(2, textures);
}

// What a drawer asks of the state its pass set is what GL holds, whether the layer set it or it was
// set straight through GL and forgotten since.
TEST_F(RenderStateTest, TheLayerAnswersWhatIsSetHoweverItWasSet) {
  struct Case {
    const char* name;
    bool blend, depthTest, depthWrite;
    GLenum source, destination;
  };
  const Case cases[] = {
      {"adding without depth writes", true, true, false, GL_ONE, GL_ONE},
      {"opaque behind the depth test", false, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
      {"blending over, no depth test", true, false, true, GL_DST_COLOR, GL_ZERO},
  };
  for (const Case& c : cases) {
    for (int straight = 0; straight < 2; ++straight) {
      const std::string where =
          std::string(c.name) + (straight ? ", set straight through GL" : ", set by the layer");
      if (straight) {
        if (c.blend)
          glEnable(GL_BLEND);
        else
          glDisable(GL_BLEND);
        if (c.depthTest)
          glEnable(GL_DEPTH_TEST);
        else
          glDisable(GL_DEPTH_TEST);
        glDepthMask(c.depthWrite ? GL_TRUE : GL_FALSE);
        glBlendFunc(c.source, c.destination);
        // The raw calls went past the layer, so what it remembers need not match GL any more.
        // Forget is what obliges it to find the answers anew.
        GLState().Forget();
      } else {
        GLState().Switch(GL_BLEND, c.blend);
        GLState().Switch(GL_DEPTH_TEST, c.depthTest);
        GLState().DepthMask(c.depthWrite ? GL_TRUE : GL_FALSE);
        GLState().BlendFunc(c.source, c.destination);
      }
      EXPECT_EQ(GLState().IsOn(GL_BLEND), c.blend) << where;
      EXPECT_EQ(GLState().IsOn(GL_DEPTH_TEST), c.depthTest) << where;
      EXPECT_EQ(GLState().WritesDepth(), c.depthWrite) << where;
      GLenum source = 0, destination = 0;
      GLState().ReadBlendFunc(source, destination);
      EXPECT_EQ(source, c.source) << where;
      EXPECT_EQ(destination, c.destination) << where;
    }
  }
  // Back to GL's initial values: no blending, no depth test, depth writes on, and source one with
  // destination zero.
  GLState().Disable(GL_BLEND);
  GLState().Disable(GL_DEPTH_TEST);
  GLState().DepthMask(GL_TRUE);
  GLState().BlendFunc(GL_ONE, GL_ZERO);
}

// The texture-generation cache is kept per unit: however a unit was selected, a request goes to
// the unit that is active in GL, and a mode cached for another unit does not stand in for it.
TEST_F(RenderStateTest, TexGenGoesToTheUnitSelectedHoweverItWasSelected) {
  struct Case {
    const char* name;
    std::function<void()> select;  // makes unit 2 active
  };
  const std::vector<Case> cases = {
      {"through the renderer", [&] { renderer->SetActiveTextureUnit(2); }},
      {"through the state layer", [] { GLState().ActiveTexture(2); }},
      {"straight through GL", [] { glActiveTextureARB(GL_TEXTURE2_ARB); }},
  };
  for (const Case& c : cases) {
    // Unit 2 is left at "none" and unit 0 at eye-linear. The later eye-linear request on unit 2
    // thus equals the mode cached for unit 0; a cache that looked at the wrong unit would take it
    // for a repeat and leave unit 2 without generation.
    renderer->SetActiveTextureUnit(2);
    renderer->SetTexGen(TEXGEN_NONE);
    renderer->SetActiveTextureUnit(0);
    renderer->SetTexGen(TEXGEN_EYE_LINEAR);
    c.select();
    EXPECT_EQ(renderer->ActiveUnit(), 2) << c.name;
    renderer->SetTexGen(TEXGEN_EYE_LINEAR);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    EXPECT_EQ(active, GL_TEXTURE2_ARB) << c.name;
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S)) << c.name;
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_Q)) << c.name;
    GLint mode = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_EYE_LINEAR) << c.name;
    // Generation is on for both units by now, and the modes are kept per unit, so it has to be
    // switched off on unit 2 and again on unit 0.
    renderer->SetTexGen(TEXGEN_NONE);
    renderer->SetActiveTextureUnit(0);
    renderer->SetTexGen(TEXGEN_NONE);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S)) << c.name;
  }
}

}  // namespace
