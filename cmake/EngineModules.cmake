# The engine's modules and what each may use: one folder under engine/ each, lowest first. A module may include
# its own headers and those of the modules it needs, directly or through them, and never those of a module above.
# The build makes one library of each (linked PUBLIC to what it needs, so an include of a module it doesn't need
# finds no header); tools/check_includes.cmake reads the same table to check every include line.
set(QUILL_ENGINE_MODULES core content platform input physics animation navigation ui render audio desktop)

set(QUILL_NEEDS_core "")
set(QUILL_NEEDS_content core)
set(QUILL_NEEDS_platform content)
set(QUILL_NEEDS_input platform)
set(QUILL_NEEDS_physics input)
set(QUILL_NEEDS_animation input)
set(QUILL_NEEDS_navigation physics)
set(QUILL_NEEDS_ui animation input platform)
set(QUILL_NEEDS_render ui input physics platform)
set(QUILL_NEEDS_audio render platform)
# The window, its loop and its input: everything.
set(QUILL_NEEDS_desktop audio navigation)

# The backing libraries: the modules that may include each one's headers (matched on the name between < and >).
# No engine header includes them, so nothing above the module sees them. A header matching two libraries
# belongs to the modules both allow.
set(QUILL_BACKING_LIBRARIES Bullet RecastDetour SDL2 SDL2_ttf epoxy fontconfig EGL OpenAL Vorbis SQLite libcurl libpng tinygltf)
set(QUILL_BACKING_Bullet_MODULES physics)
set(QUILL_BACKING_Bullet_HEADERS "^(bt[A-Za-z0-9]*\\.h$|BulletCollision/|BulletDynamics/|BulletSoftBody/|LinearMath/)")
set(QUILL_BACKING_RecastDetour_MODULES navigation)
set(QUILL_BACKING_RecastDetour_HEADERS "^(Recast|Detour|DebugDraw|recastnavigation/)")
# SDL2 is the desktop's (window, events, GL context); the text rasteriser draws into SDL2_ttf's SDL surfaces.
set(QUILL_BACKING_SDL2_MODULES desktop render)
set(QUILL_BACKING_SDL2_HEADERS "^(SDL2?/|SDL\\.h$|SDL_[a-z0-9_]+\\.h$)")
set(QUILL_BACKING_SDL2_ttf_MODULES render)
set(QUILL_BACKING_SDL2_ttf_HEADERS "^(SDL2/)?SDL_ttf\\.h$")
set(QUILL_BACKING_epoxy_MODULES render)
set(QUILL_BACKING_epoxy_HEADERS "^(epoxy/|GL/|GLES[0-9]*/)")
set(QUILL_BACKING_fontconfig_MODULES render)
set(QUILL_BACKING_fontconfig_HEADERS "^fontconfig/")
# EGL makes the off-screen OpenGL context of headless screenshots.
set(QUILL_BACKING_EGL_MODULES desktop)
set(QUILL_BACKING_EGL_HEADERS "^EGL/")
set(QUILL_BACKING_OpenAL_MODULES audio)
set(QUILL_BACKING_OpenAL_HEADERS "^AL/")
set(QUILL_BACKING_Vorbis_MODULES audio)
set(QUILL_BACKING_Vorbis_HEADERS "^(vorbis|ogg)/")
set(QUILL_BACKING_SQLite_MODULES platform)
set(QUILL_BACKING_SQLite_HEADERS "^sqlite3(ext)?\\.h$")
set(QUILL_BACKING_libcurl_MODULES platform)
set(QUILL_BACKING_libcurl_HEADERS "^curl/")
set(QUILL_BACKING_libpng_MODULES platform)
set(QUILL_BACKING_libpng_HEADERS "^(png\\.h$|pngconf\\.h$|libpng[0-9]*/)")
# glTF models are read by the renderer's loader (header only, its implementation compiled in that one unit).
set(QUILL_BACKING_tinygltf_MODULES render)
set(QUILL_BACKING_tinygltf_HEADERS "^tiny_gltf\\.h$")

# Every module a module may include: itself and what it needs, through them too. A module needs only modules
# listed before it, so the table has no cycle.
function(quill_module_reach module out)
  set(reach ${module})
  list(FIND QUILL_ENGINE_MODULES ${module} at)
  foreach(need ${QUILL_NEEDS_${module}})
    list(FIND QUILL_ENGINE_MODULES ${need} needAt)
    if(needAt LESS 0 OR needAt GREATER_EQUAL at)
      message(FATAL_ERROR "engine module ${module} needs ${need}, which is not a module listed before it")
    endif()
    quill_module_reach(${need} below)
    list(APPEND reach ${below})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set(${out} ${reach} PARENT_SCOPE)
endfunction()

foreach(module ${QUILL_ENGINE_MODULES})
  quill_module_reach(${module} QUILL_REACH_${module})
endforeach()
