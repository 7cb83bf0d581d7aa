/*
 * Holds the pointers through which the renderer calls OpenGL extension functions, which the
 * Windows OpenGL library does not export, and the tables that pair each pointer with the name to
 * ask the driver for. The tables are grouped by check number: CRenderer::CheckExtensions gets the
 * group list from EntryPointGroups, tests an extension, then writes the loaded addresses through
 * the group's rows. The pointers are process-wide globals that start null, so none may be called
 * before that load. ClearEntryPoints walks the same list to set them back to null.
 */
#include "renderer/GLExtensions.h"

// Tested against the WGL extension string rather than the GL one. The extension is optional, so
// this can still be null after a successful load and needs a test before a call.
PFNWGLSWAPINTERVALEXTPROC wglSwapIntervalEXT = nullptr;
// Optional as well. Enabling and binding the 3D target goes through core calls that need no
// pointer; specifying a volume image depends on this one.
PFNGLTEXIMAGE3DEXTPROC glTexImage3DEXT = nullptr;
// While this is null the blend equation stays at GL's default, which adds the weighted source and
// destination.
PFNGLBLENDEQUATIONEXTPROC glBlendEquationEXT = nullptr;
// Just the array form is fetched, so a single value is passed as the address of one float.
PFNGLPOINTPARAMETERFVEXTPROC glPointParameterfvEXT = nullptr;
// Does not keep the driver's address: after group 5 is loaded, TrackTextureUnitSelection replaces
// it with TrackedActiveTexture, which notes the unit and then calls the driver. Code that kept the
// raw address and called it would go unnoticed, and ResetTextureUnits could then skip a unit that
// is no longer clear.
PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
// Selects the unit for texture coordinate arrays, which GL keeps apart from the active unit above.
// Calls to it are not tracked.
PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;
// The glMultiTexCoord calls take the unit as their first argument, so they leave the active unit
// alone. The suffix gives component count and type: 2f takes two floats, 2fv the address of two
// floats. Components left out become 0 for t and r and 1 for q.
PFNGLMULTITEXCOORD1DARBPROC glMultiTexCoord1dARB = nullptr;
PFNGLMULTITEXCOORD1DVARBPROC glMultiTexCoord1dvARB = nullptr;
PFNGLMULTITEXCOORD1FARBPROC glMultiTexCoord1fARB = nullptr;
PFNGLMULTITEXCOORD1FVARBPROC glMultiTexCoord1fvARB = nullptr;
PFNGLMULTITEXCOORD1IARBPROC glMultiTexCoord1iARB = nullptr;
PFNGLMULTITEXCOORD1IVARBPROC glMultiTexCoord1ivARB = nullptr;
PFNGLMULTITEXCOORD1SARBPROC glMultiTexCoord1sARB = nullptr;
PFNGLMULTITEXCOORD1SVARBPROC glMultiTexCoord1svARB = nullptr;
PFNGLMULTITEXCOORD2DARBPROC glMultiTexCoord2dARB = nullptr;
PFNGLMULTITEXCOORD2DVARBPROC glMultiTexCoord2dvARB = nullptr;
PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
PFNGLMULTITEXCOORD2FVARBPROC glMultiTexCoord2fvARB = nullptr;
PFNGLMULTITEXCOORD2IARBPROC glMultiTexCoord2iARB = nullptr;
PFNGLMULTITEXCOORD2IVARBPROC glMultiTexCoord2ivARB = nullptr;
PFNGLMULTITEXCOORD2SARBPROC glMultiTexCoord2sARB = nullptr;
PFNGLMULTITEXCOORD2SVARBPROC glMultiTexCoord2svARB = nullptr;
PFNGLMULTITEXCOORD3DARBPROC glMultiTexCoord3dARB = nullptr;
PFNGLMULTITEXCOORD3DVARBPROC glMultiTexCoord3dvARB = nullptr;
PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB = nullptr;
PFNGLMULTITEXCOORD3FVARBPROC glMultiTexCoord3fvARB = nullptr;
PFNGLMULTITEXCOORD3IARBPROC glMultiTexCoord3iARB = nullptr;
PFNGLMULTITEXCOORD3IVARBPROC glMultiTexCoord3ivARB = nullptr;
PFNGLMULTITEXCOORD3SARBPROC glMultiTexCoord3sARB = nullptr;
PFNGLMULTITEXCOORD3SVARBPROC glMultiTexCoord3svARB = nullptr;
PFNGLMULTITEXCOORD4DARBPROC glMultiTexCoord4dARB = nullptr;
PFNGLMULTITEXCOORD4DVARBPROC glMultiTexCoord4dvARB = nullptr;
PFNGLMULTITEXCOORD4FARBPROC glMultiTexCoord4fARB = nullptr;
PFNGLMULTITEXCOORD4FVARBPROC glMultiTexCoord4fvARB = nullptr;
PFNGLMULTITEXCOORD4IARBPROC glMultiTexCoord4iARB = nullptr;
PFNGLMULTITEXCOORD4IVARBPROC glMultiTexCoord4ivARB = nullptr;
PFNGLMULTITEXCOORD4SARBPROC glMultiTexCoord4sARB = nullptr;
PFNGLMULTITEXCOORD4SVARBPROC glMultiTexCoord4svARB = nullptr;
// Vertex and fragment programs share this family, down to the local parameters; calls that depend
// on the kind of program take a target argument. It is loaded as group 11, with the fragment
// program check, and the vertex program check has no group of its own.
PFNGLGENPROGRAMSARBPROC glGenProgramsARB = nullptr;
PFNGLDELETEPROGRAMSARBPROC glDeleteProgramsARB = nullptr;
PFNGLBINDPROGRAMARBPROC glBindProgramARB = nullptr;
// Loads the text into whatever program is bound to the target, so glBindProgramARB must come
// first. It returns nothing: a rejected text shows as a GL error together with an error position.
PFNGLPROGRAMSTRINGARBPROC glProgramStringARB = nullptr;
PFNGLGETPROGRAMIVARBPROC glGetProgramivARB = nullptr;
PFNGLGETPROGRAMSTRINGARBPROC glGetProgramStringARB = nullptr;
PFNGLISPROGRAMARBPROC glIsProgramARB = nullptr;
// Environment parameters are shared by all programs of one target and survive a change of program.
// Slots are separate per target: slot 5 holds PP_CAMERA_POSITION for vertex programs and
// PP_MATERIAL_PARAMETER for fragment programs, so a wrong target sets the wrong value without an
// error.
PFNGLPROGRAMENVPARAMETER4FARBPROC glProgramEnvParameter4fARB = nullptr;
PFNGLPROGRAMENVPARAMETER4FVARBPROC glProgramEnvParameter4fvARB = nullptr;
PFNGLPROGRAMENVPARAMETER4DARBPROC glProgramEnvParameter4dARB = nullptr;
PFNGLPROGRAMENVPARAMETER4DVARBPROC glProgramEnvParameter4dvARB = nullptr;
PFNGLGETPROGRAMENVPARAMETERFVARBPROC glGetProgramEnvParameterfvARB = nullptr;
PFNGLGETPROGRAMENVPARAMETERDVARBPROC glGetProgramEnvParameterdvARB = nullptr;
// Local parameters belong to the program bound when they are set, so binding another program
// brings that program's own values into use.
PFNGLPROGRAMLOCALPARAMETER4FARBPROC glProgramLocalParameter4fARB = nullptr;
PFNGLPROGRAMLOCALPARAMETER4FVARBPROC glProgramLocalParameter4fvARB = nullptr;
PFNGLPROGRAMLOCALPARAMETER4DARBPROC glProgramLocalParameter4dARB = nullptr;
PFNGLPROGRAMLOCALPARAMETER4DVARBPROC glProgramLocalParameter4dvARB = nullptr;
PFNGLGETPROGRAMLOCALPARAMETERFVARBPROC glGetProgramLocalParameterfvARB = nullptr;
PFNGLGETPROGRAMLOCALPARAMETERDVARBPROC glGetProgramLocalParameterdvARB = nullptr;
// Between lock and unlock the vertex array data must not change, because the driver may have
// transformed or copied the locked range already. Each lock needs its unlock before the next one.
PFNGLLOCKARRAYSEXTPROC glLockArraysEXT = nullptr;
PFNGLUNLOCKARRAYSEXTPROC glUnlockArraysEXT = nullptr;
// The data calls below name a target, not a buffer, and act on the one bound here. While an array
// buffer is bound, vertex pointers are read as byte offsets into it, so 0 must be bound before
// going back to arrays in client memory.
PFNGLBINDBUFFERARBPROC glBindBufferARB = nullptr;
PFNGLDELETEBUFFERSARBPROC glDeleteBuffersARB = nullptr;
PFNGLGENBUFFERSARBPROC glGenBuffersARB = nullptr;
PFNGLISBUFFERARBPROC glIsBufferARB = nullptr;
// Replaces the whole store, size included, while glBufferSubDataARB overwrites a range inside the
// existing one. With 64 bytes allocated, a write at offset 48 can be 16 bytes at most.
PFNGLBUFFERDATAARBPROC glBufferDataARB = nullptr;
PFNGLBUFFERSUBDATAARBPROC glBufferSubDataARB = nullptr;
PFNGLGETBUFFERSUBDATAARBPROC glGetBufferSubDataARB = nullptr;
// The returned address is good until glUnmapBufferARB, and the buffer must not be drawn from while
// mapped. Unmapping returns false if the contents were lost meanwhile, and the data must then be
// written again.
PFNGLMAPBUFFERARBPROC glMapBufferARB = nullptr;
PFNGLUNMAPBUFFERARBPROC glUnmapBufferARB = nullptr;
PFNGLGETBUFFERPARAMETERIVARBPROC glGetBufferParameterivARB = nullptr;
PFNGLGETBUFFERPOINTERVARBPROC glGetBufferPointervARB = nullptr;
// One delete call serves shader objects and program objects, since both are named by GLhandleARB
// values. These handles have nothing to do with the program numbers from glGenProgramsARB.
PFNGLDELETEOBJECTARBPROC glDeleteObjectARB = nullptr;
PFNGLGETHANDLEARBPROC glGetHandleARB = nullptr;
PFNGLDETACHOBJECTARBPROC glDetachObjectARB = nullptr;
// The working order is create, source and compile for each shader, then create, attach and link
// for the program, then use. Compiling and linking return nothing; glGetObjectParameterivARB gives
// the status and glGetInfoLogARB the message text.
PFNGLCREATESHADEROBJECTARBPROC glCreateShaderObjectARB = nullptr;
PFNGLSHADERSOURCEARBPROC glShaderSourceARB = nullptr;
PFNGLCOMPILESHADERARBPROC glCompileShaderARB = nullptr;
PFNGLCREATEPROGRAMOBJECTARBPROC glCreateProgramObjectARB = nullptr;
PFNGLATTACHOBJECTARBPROC glAttachObjectARB = nullptr;
PFNGLLINKPROGRAMARBPROC glLinkProgramARB = nullptr;
PFNGLUSEPROGRAMOBJECTARBPROC glUseProgramObjectARB = nullptr;
PFNGLVALIDATEPROGRAMARBPROC glValidateProgramARB = nullptr;
// Uniform calls write to the program object in use, so glUseProgramObjectARB has to come first. A
// location of -1 is ignored without an error.
PFNGLUNIFORM1FARBPROC glUniform1fARB = nullptr;
PFNGLUNIFORM2FARBPROC glUniform2fARB = nullptr;
PFNGLUNIFORM3FARBPROC glUniform3fARB = nullptr;
PFNGLUNIFORM4FARBPROC glUniform4fARB = nullptr;
PFNGLUNIFORM1IARBPROC glUniform1iARB = nullptr;
PFNGLUNIFORM2IARBPROC glUniform2iARB = nullptr;
PFNGLUNIFORM3IARBPROC glUniform3iARB = nullptr;
PFNGLUNIFORM4IARBPROC glUniform4iARB = nullptr;
// In the array forms the count is in vectors, not in single values: glUniform3fvARB with a count
// of 2 reads 6 floats.
PFNGLUNIFORM1FVARBPROC glUniform1fvARB = nullptr;
PFNGLUNIFORM2FVARBPROC glUniform2fvARB = nullptr;
PFNGLUNIFORM3FVARBPROC glUniform3fvARB = nullptr;
PFNGLUNIFORM4FVARBPROC glUniform4fvARB = nullptr;
PFNGLUNIFORM1IVARBPROC glUniform1ivARB = nullptr;
PFNGLUNIFORM2IVARBPROC glUniform2ivARB = nullptr;
PFNGLUNIFORM3IVARBPROC glUniform3ivARB = nullptr;
PFNGLUNIFORM4IVARBPROC glUniform4ivARB = nullptr;
// The count is in whole matrices, so glUniformMatrix3fvARB with a count of 2 reads 18 floats. The
// transpose argument says whether the data is in row order.
PFNGLUNIFORMMATRIX2FVARBPROC glUniformMatrix2fvARB = nullptr;
PFNGLUNIFORMMATRIX3FVARBPROC glUniformMatrix3fvARB = nullptr;
PFNGLUNIFORMMATRIX4FVARBPROC glUniformMatrix4fvARB = nullptr;
PFNGLGETOBJECTPARAMETERFVARBPROC glGetObjectParameterfvARB = nullptr;
PFNGLGETOBJECTPARAMETERIVARBPROC glGetObjectParameterivARB = nullptr;
PFNGLGETINFOLOGARBPROC glGetInfoLogARB = nullptr;
PFNGLGETATTACHEDOBJECTSARBPROC glGetAttachedObjectsARB = nullptr;
// Gives meaningful answers after a successful link. A relink may move the locations, so stored
// ones must be asked for again.
PFNGLGETUNIFORMLOCATIONARBPROC glGetUniformLocationARB = nullptr;
PFNGLGETACTIVEUNIFORMARBPROC glGetActiveUniformARB = nullptr;
PFNGLGETUNIFORMFVARBPROC glGetUniformfvARB = nullptr;
PFNGLGETUNIFORMIVARBPROC glGetUniformivARB = nullptr;
PFNGLGETSHADERSOURCEARBPROC glGetShaderSourceARB = nullptr;
// A query counts the samples that pass between its begin and end, and queries of the same target
// cannot be nested.
PFNGLGENQUERIESARBPROC glGenQueriesARB = nullptr;
PFNGLDELETEQUERIESARBPROC glDeleteQueriesARB = nullptr;
PFNGLISQUERYARBPROC glIsQueryARB = nullptr;
PFNGLBEGINQUERYARBPROC glBeginQueryARB = nullptr;
PFNGLENDQUERYARBPROC glEndQueryARB = nullptr;
PFNGLGETQUERYIVARBPROC glGetQueryivARB = nullptr;
// Asking for the result makes the caller wait until the count is complete; asking for its
// availability first avoids the stall.
PFNGLGETQUERYOBJECTIVARBPROC glGetQueryObjectivARB = nullptr;
PFNGLGETQUERYOBJECTUIVARBPROC glGetQueryObjectuivARB = nullptr;
// Differs from the ARB family in its arguments: begin takes just the query number and end takes
// nothing, where the ARB calls also name a target. Both families are required by the extension
// check.
PFNGLGENOCCLUSIONQUERIESNVPROC glGenOcclusionQueriesNV = nullptr;
PFNGLDELETEOCCLUSIONQUERIESNVPROC glDeleteOcclusionQueriesNV = nullptr;
PFNGLISOCCLUSIONQUERYNVPROC glIsOcclusionQueryNV = nullptr;
PFNGLBEGINOCCLUSIONQUERYNVPROC glBeginOcclusionQueryNV = nullptr;
PFNGLENDOCCLUSIONQUERYNVPROC glEndOcclusionQueryNV = nullptr;
PFNGLGETOCCLUSIONQUERYIVNVPROC glGetOcclusionQueryivNV = nullptr;
PFNGLGETOCCLUSIONQUERYUIVNVPROC glGetOcclusionQueryuivNV = nullptr;
// Chooses which face the following stencil calls set. It and the ATI pair below are two routes to
// different stencil settings for front and back faces in one pass; both are optional, so either
// may be null.
PFNGLACTIVESTENCILFACEEXTPROC glActiveStencilFaceEXT = nullptr;
// Sets the front and back comparison in one call, with one reference value and mask for both
// faces.
PFNGLSTENCILFUNCSEPARATEATIPROC glStencilFuncSeparateATI = nullptr;
PFNGLSTENCILOPSEPARATEATIPROC glStencilOpSeparateATI = nullptr;
// The start and end arguments bound the index values inclusively, so indices 10 to 19 are passed
// as 10 and 19. An index outside the promised range gives undefined results.
PFNGLDRAWRANGEELEMENTSEXTPROC glDrawRangeElementsEXT = nullptr;
// Takes the size of the data in bytes, which must match what the format and dimensions imply, or
// GL rejects the image.
PFNGLCOMPRESSEDTEXIMAGE2DARBPROC glCompressedTexImage2DARB = nullptr;
// Loaded without an extension test, so no entry in the check table reports its absence and the
// pointer itself is what tells.
PFNGLBLENDCOLOREXTPROC glBlendColorEXT = nullptr;

namespace gl {
namespace {

// Each row stores the address of the pointer variable, not its value, so the loader can fill it in
// later. The cast to void** lets one loop write pointers of many function types, but it also hides
// mismatches from the compiler: a name paired with the wrong variable would load quietly and fail
// at the call.
const EntryPoint kEntry1[] = {
    {"wglSwapIntervalEXT", reinterpret_cast<void**>(&wglSwapIntervalEXT)},
};
const EntryPoint kEntry2[] = {
    {"glTexImage3DEXT", reinterpret_cast<void**>(&glTexImage3DEXT)},
};
const EntryPoint kEntry3[] = {
    {"glBlendEquationEXT", reinterpret_cast<void**>(&glBlendEquationEXT)},
};
const EntryPoint kEntry4[] = {
    {"glPointParameterfvEXT", reinterpret_cast<void**>(&glPointParameterfvEXT)},
};
// Holds 34 rows: the two unit selectors and 32 coordinate calls, from 4 component counts times 4
// types times 2 forms. Loading it again overwrites the tracking function in glActiveTextureARB, so
// TrackTextureUnitSelection has to run after each load of this group.
const EntryPoint kEntry5[] = {
    {"glActiveTextureARB", reinterpret_cast<void**>(&glActiveTextureARB)},
    {"glClientActiveTextureARB", reinterpret_cast<void**>(&glClientActiveTextureARB)},
    {"glMultiTexCoord1dARB", reinterpret_cast<void**>(&glMultiTexCoord1dARB)},
    {"glMultiTexCoord1dvARB", reinterpret_cast<void**>(&glMultiTexCoord1dvARB)},
    {"glMultiTexCoord1fARB", reinterpret_cast<void**>(&glMultiTexCoord1fARB)},
    {"glMultiTexCoord1fvARB", reinterpret_cast<void**>(&glMultiTexCoord1fvARB)},
    {"glMultiTexCoord1iARB", reinterpret_cast<void**>(&glMultiTexCoord1iARB)},
    {"glMultiTexCoord1ivARB", reinterpret_cast<void**>(&glMultiTexCoord1ivARB)},
    {"glMultiTexCoord1sARB", reinterpret_cast<void**>(&glMultiTexCoord1sARB)},
    {"glMultiTexCoord1svARB", reinterpret_cast<void**>(&glMultiTexCoord1svARB)},
    {"glMultiTexCoord2dARB", reinterpret_cast<void**>(&glMultiTexCoord2dARB)},
    {"glMultiTexCoord2dvARB", reinterpret_cast<void**>(&glMultiTexCoord2dvARB)},
    {"glMultiTexCoord2fARB", reinterpret_cast<void**>(&glMultiTexCoord2fARB)},
    {"glMultiTexCoord2fvARB", reinterpret_cast<void**>(&glMultiTexCoord2fvARB)},
    {"glMultiTexCoord2iARB", reinterpret_cast<void**>(&glMultiTexCoord2iARB)},
    {"glMultiTexCoord2ivARB", reinterpret_cast<void**>(&glMultiTexCoord2ivARB)},
    {"glMultiTexCoord2sARB", reinterpret_cast<void**>(&glMultiTexCoord2sARB)},
    {"glMultiTexCoord2svARB", reinterpret_cast<void**>(&glMultiTexCoord2svARB)},
    {"glMultiTexCoord3dARB", reinterpret_cast<void**>(&glMultiTexCoord3dARB)},
    {"glMultiTexCoord3dvARB", reinterpret_cast<void**>(&glMultiTexCoord3dvARB)},
    {"glMultiTexCoord3fARB", reinterpret_cast<void**>(&glMultiTexCoord3fARB)},
    {"glMultiTexCoord3fvARB", reinterpret_cast<void**>(&glMultiTexCoord3fvARB)},
    {"glMultiTexCoord3iARB", reinterpret_cast<void**>(&glMultiTexCoord3iARB)},
    {"glMultiTexCoord3ivARB", reinterpret_cast<void**>(&glMultiTexCoord3ivARB)},
    {"glMultiTexCoord3sARB", reinterpret_cast<void**>(&glMultiTexCoord3sARB)},
    {"glMultiTexCoord3svARB", reinterpret_cast<void**>(&glMultiTexCoord3svARB)},
    {"glMultiTexCoord4dARB", reinterpret_cast<void**>(&glMultiTexCoord4dARB)},
    {"glMultiTexCoord4dvARB", reinterpret_cast<void**>(&glMultiTexCoord4dvARB)},
    {"glMultiTexCoord4fARB", reinterpret_cast<void**>(&glMultiTexCoord4fARB)},
    {"glMultiTexCoord4fvARB", reinterpret_cast<void**>(&glMultiTexCoord4fvARB)},
    {"glMultiTexCoord4iARB", reinterpret_cast<void**>(&glMultiTexCoord4iARB)},
    {"glMultiTexCoord4ivARB", reinterpret_cast<void**>(&glMultiTexCoord4ivARB)},
    {"glMultiTexCoord4sARB", reinterpret_cast<void**>(&glMultiTexCoord4sARB)},
    {"glMultiTexCoord4svARB", reinterpret_cast<void**>(&glMultiTexCoord4svARB)},
};
// The numbering jumps from 5 to 11 because checks 6 to 10 test extensions that have no functions
// to load here.
const EntryPoint kEntry11[] = {
    {"glGenProgramsARB", reinterpret_cast<void**>(&glGenProgramsARB)},
    {"glDeleteProgramsARB", reinterpret_cast<void**>(&glDeleteProgramsARB)},
    {"glBindProgramARB", reinterpret_cast<void**>(&glBindProgramARB)},
    {"glProgramStringARB", reinterpret_cast<void**>(&glProgramStringARB)},
    {"glGetProgramivARB", reinterpret_cast<void**>(&glGetProgramivARB)},
    {"glGetProgramStringARB", reinterpret_cast<void**>(&glGetProgramStringARB)},
    {"glIsProgramARB", reinterpret_cast<void**>(&glIsProgramARB)},
    {"glProgramEnvParameter4fARB", reinterpret_cast<void**>(&glProgramEnvParameter4fARB)},
    {"glProgramEnvParameter4fvARB", reinterpret_cast<void**>(&glProgramEnvParameter4fvARB)},
    {"glProgramEnvParameter4dARB", reinterpret_cast<void**>(&glProgramEnvParameter4dARB)},
    {"glProgramEnvParameter4dvARB", reinterpret_cast<void**>(&glProgramEnvParameter4dvARB)},
    {"glGetProgramEnvParameterfvARB", reinterpret_cast<void**>(&glGetProgramEnvParameterfvARB)},
    {"glGetProgramEnvParameterdvARB", reinterpret_cast<void**>(&glGetProgramEnvParameterdvARB)},
    {"glProgramLocalParameter4fARB", reinterpret_cast<void**>(&glProgramLocalParameter4fARB)},
    {"glProgramLocalParameter4fvARB", reinterpret_cast<void**>(&glProgramLocalParameter4fvARB)},
    {"glProgramLocalParameter4dARB", reinterpret_cast<void**>(&glProgramLocalParameter4dARB)},
    {"glProgramLocalParameter4dvARB", reinterpret_cast<void**>(&glProgramLocalParameter4dvARB)},
    {"glGetProgramLocalParameterfvARB", reinterpret_cast<void**>(&glGetProgramLocalParameterfvARB)},
    {"glGetProgramLocalParameterdvARB", reinterpret_cast<void**>(&glGetProgramLocalParameterdvARB)},
};
// Lock and unlock stay in one group so that they are loaded together.
const EntryPoint kEntry12[] = {
    {"glLockArraysEXT", reinterpret_cast<void**>(&glLockArraysEXT)},
    {"glUnlockArraysEXT", reinterpret_cast<void**>(&glUnlockArraysEXT)},
};
const EntryPoint kEntry13[] = {
    {"glBindBufferARB", reinterpret_cast<void**>(&glBindBufferARB)},
    {"glDeleteBuffersARB", reinterpret_cast<void**>(&glDeleteBuffersARB)},
    {"glGenBuffersARB", reinterpret_cast<void**>(&glGenBuffersARB)},
    {"glIsBufferARB", reinterpret_cast<void**>(&glIsBufferARB)},
    {"glBufferDataARB", reinterpret_cast<void**>(&glBufferDataARB)},
    {"glBufferSubDataARB", reinterpret_cast<void**>(&glBufferSubDataARB)},
    {"glGetBufferSubDataARB", reinterpret_cast<void**>(&glGetBufferSubDataARB)},
    {"glMapBufferARB", reinterpret_cast<void**>(&glMapBufferARB)},
    {"glUnmapBufferARB", reinterpret_cast<void**>(&glUnmapBufferARB)},
    {"glGetBufferParameterivARB", reinterpret_cast<void**>(&glGetBufferParameterivARB)},
    {"glGetBufferPointervARB", reinterpret_cast<void**>(&glGetBufferPointervARB)},
};
// Checks 15 to 17, for the shading language and the two shader kinds, have no table, so passing
// them loads nothing beyond these 39 functions.
const EntryPoint kEntry14[] = {
    {"glDeleteObjectARB", reinterpret_cast<void**>(&glDeleteObjectARB)},
    {"glGetHandleARB", reinterpret_cast<void**>(&glGetHandleARB)},
    {"glDetachObjectARB", reinterpret_cast<void**>(&glDetachObjectARB)},
    {"glCreateShaderObjectARB", reinterpret_cast<void**>(&glCreateShaderObjectARB)},
    {"glShaderSourceARB", reinterpret_cast<void**>(&glShaderSourceARB)},
    {"glCompileShaderARB", reinterpret_cast<void**>(&glCompileShaderARB)},
    {"glCreateProgramObjectARB", reinterpret_cast<void**>(&glCreateProgramObjectARB)},
    {"glAttachObjectARB", reinterpret_cast<void**>(&glAttachObjectARB)},
    {"glLinkProgramARB", reinterpret_cast<void**>(&glLinkProgramARB)},
    {"glUseProgramObjectARB", reinterpret_cast<void**>(&glUseProgramObjectARB)},
    {"glValidateProgramARB", reinterpret_cast<void**>(&glValidateProgramARB)},
    {"glUniform1fARB", reinterpret_cast<void**>(&glUniform1fARB)},
    {"glUniform2fARB", reinterpret_cast<void**>(&glUniform2fARB)},
    {"glUniform3fARB", reinterpret_cast<void**>(&glUniform3fARB)},
    {"glUniform4fARB", reinterpret_cast<void**>(&glUniform4fARB)},
    {"glUniform1iARB", reinterpret_cast<void**>(&glUniform1iARB)},
    {"glUniform2iARB", reinterpret_cast<void**>(&glUniform2iARB)},
    {"glUniform3iARB", reinterpret_cast<void**>(&glUniform3iARB)},
    {"glUniform4iARB", reinterpret_cast<void**>(&glUniform4iARB)},
    {"glUniform1fvARB", reinterpret_cast<void**>(&glUniform1fvARB)},
    {"glUniform2fvARB", reinterpret_cast<void**>(&glUniform2fvARB)},
    {"glUniform3fvARB", reinterpret_cast<void**>(&glUniform3fvARB)},
    {"glUniform4fvARB", reinterpret_cast<void**>(&glUniform4fvARB)},
    {"glUniform1ivARB", reinterpret_cast<void**>(&glUniform1ivARB)},
    {"glUniform2ivARB", reinterpret_cast<void**>(&glUniform2ivARB)},
    {"glUniform3ivARB", reinterpret_cast<void**>(&glUniform3ivARB)},
    {"glUniform4ivARB", reinterpret_cast<void**>(&glUniform4ivARB)},
    {"glUniformMatrix2fvARB", reinterpret_cast<void**>(&glUniformMatrix2fvARB)},
    {"glUniformMatrix3fvARB", reinterpret_cast<void**>(&glUniformMatrix3fvARB)},
    {"glUniformMatrix4fvARB", reinterpret_cast<void**>(&glUniformMatrix4fvARB)},
    {"glGetObjectParameterfvARB", reinterpret_cast<void**>(&glGetObjectParameterfvARB)},
    {"glGetObjectParameterivARB", reinterpret_cast<void**>(&glGetObjectParameterivARB)},
    {"glGetInfoLogARB", reinterpret_cast<void**>(&glGetInfoLogARB)},
    {"glGetAttachedObjectsARB", reinterpret_cast<void**>(&glGetAttachedObjectsARB)},
    {"glGetUniformLocationARB", reinterpret_cast<void**>(&glGetUniformLocationARB)},
    {"glGetActiveUniformARB", reinterpret_cast<void**>(&glGetActiveUniformARB)},
    {"glGetUniformfvARB", reinterpret_cast<void**>(&glGetUniformfvARB)},
    {"glGetUniformivARB", reinterpret_cast<void**>(&glGetUniformivARB)},
    {"glGetShaderSourceARB", reinterpret_cast<void**>(&glGetShaderSourceARB)},
};
// The extension is required, so a missing one ends the load before this table is used.
const EntryPoint kEntry18[] = {
    {"glGenQueriesARB", reinterpret_cast<void**>(&glGenQueriesARB)},
    {"glDeleteQueriesARB", reinterpret_cast<void**>(&glDeleteQueriesARB)},
    {"glIsQueryARB", reinterpret_cast<void**>(&glIsQueryARB)},
    {"glBeginQueryARB", reinterpret_cast<void**>(&glBeginQueryARB)},
    {"glEndQueryARB", reinterpret_cast<void**>(&glEndQueryARB)},
    {"glGetQueryivARB", reinterpret_cast<void**>(&glGetQueryivARB)},
    {"glGetQueryObjectivARB", reinterpret_cast<void**>(&glGetQueryObjectivARB)},
    {"glGetQueryObjectuivARB", reinterpret_cast<void**>(&glGetQueryObjectuivARB)},
};
// Loaded after the ARB queries, following the order of the checks rather than that of these
// tables.
const EntryPoint kEntry19[] = {
    {"glGenOcclusionQueriesNV", reinterpret_cast<void**>(&glGenOcclusionQueriesNV)},
    {"glDeleteOcclusionQueriesNV", reinterpret_cast<void**>(&glDeleteOcclusionQueriesNV)},
    {"glIsOcclusionQueryNV", reinterpret_cast<void**>(&glIsOcclusionQueryNV)},
    {"glBeginOcclusionQueryNV", reinterpret_cast<void**>(&glBeginOcclusionQueryNV)},
    {"glEndOcclusionQueryNV", reinterpret_cast<void**>(&glEndOcclusionQueryNV)},
    {"glGetOcclusionQueryivNV", reinterpret_cast<void**>(&glGetOcclusionQueryivNV)},
    {"glGetOcclusionQueryuivNV", reinterpret_cast<void**>(&glGetOcclusionQueryuivNV)},
};
const EntryPoint kEntry20[] = {
    {"glActiveStencilFaceEXT", reinterpret_cast<void**>(&glActiveStencilFaceEXT)},
};
// Number 22, the stencil wrap check, has no table after this one: wrapping adds values for
// existing stencil calls, not functions.
const EntryPoint kEntry21[] = {
    {"glStencilFuncSeparateATI", reinterpret_cast<void**>(&glStencilFuncSeparateATI)},
    {"glStencilOpSeparateATI", reinterpret_cast<void**>(&glStencilOpSeparateATI)},
};
const EntryPoint kEntry23[] = {
    {"glDrawRangeElementsEXT", reinterpret_cast<void**>(&glDrawRangeElementsEXT)},
};
const EntryPoint kEntry24[] = {
    {"glCompressedTexImage2DARB", reinterpret_cast<void**>(&glCompressedTexImage2DARB)},
};
// Number 25 has no row among the checks; CheckExtensions asks for it by number once the others
// have passed. A required extension that is missing returns earlier and leaves this pointer
// unloaded.
const EntryPoint kEntry25[] = {
    {"glBlendColorEXT", reinterpret_cast<void**>(&glBlendColorEXT)},
};

// The first field is the check number that CheckExtensions searches for, so it must agree with the
// table there; the position in this list does not matter. The counts come from sizeof on the real
// arrays, which is why the tables must be defined above: kEntry12 has 2 rows and gives 2. A new
// table that is not added here is neither loaded nor cleared.
const EntryPointGroup kGroups[] = {
    {1, kEntry1, static_cast<int>(sizeof(kEntry1) / sizeof(EntryPoint))},
    {2, kEntry2, static_cast<int>(sizeof(kEntry2) / sizeof(EntryPoint))},
    {3, kEntry3, static_cast<int>(sizeof(kEntry3) / sizeof(EntryPoint))},
    {4, kEntry4, static_cast<int>(sizeof(kEntry4) / sizeof(EntryPoint))},
    {5, kEntry5, static_cast<int>(sizeof(kEntry5) / sizeof(EntryPoint))},
    {11, kEntry11, static_cast<int>(sizeof(kEntry11) / sizeof(EntryPoint))},
    {12, kEntry12, static_cast<int>(sizeof(kEntry12) / sizeof(EntryPoint))},
    {13, kEntry13, static_cast<int>(sizeof(kEntry13) / sizeof(EntryPoint))},
    {14, kEntry14, static_cast<int>(sizeof(kEntry14) / sizeof(EntryPoint))},
    {18, kEntry18, static_cast<int>(sizeof(kEntry18) / sizeof(EntryPoint))},
    {19, kEntry19, static_cast<int>(sizeof(kEntry19) / sizeof(EntryPoint))},
    {20, kEntry20, static_cast<int>(sizeof(kEntry20) / sizeof(EntryPoint))},
    {21, kEntry21, static_cast<int>(sizeof(kEntry21) / sizeof(EntryPoint))},
    {23, kEntry23, static_cast<int>(sizeof(kEntry23) / sizeof(EntryPoint))},
    {24, kEntry24, static_cast<int>(sizeof(kEntry24) / sizeof(EntryPoint))},
    {25, kEntry25, static_cast<int>(sizeof(kEntry25) / sizeof(EntryPoint))},
};

}  // namespace

// Hands out the static array itself, so the caller must not free it and may keep the pointer for
// the life of the program. The count is returned through the reference, 16 for the present list.
const EntryPointGroup* EntryPointGroups(int& groupCount) {
  groupCount = static_cast<int>(sizeof(kGroups) / sizeof(kGroups[0]));
  return kGroups;
}

// Afterwards a call through one of these pointers crashes instead of reaching an address from an
// earlier load. CheckExtensions leaves the pointers of a missing optional extension untouched, so
// clearing first is what makes null mean absent on a repeated load. The caps flags are not changed
// here.
void ClearEntryPoints() {
  // Writes through the same address fields as the loader. This also removes TrackedActiveTexture
  // from glActiveTextureARB, after which ResetTextureUnits falls back to clearing without
  // tracking.
  for (const EntryPointGroup& group : kGroups)
    for (int i = 0; i < group.count; ++i) *group.entries[i].address = nullptr;
}

}  // namespace gl
