# Fuzz targets for the game's outside inputs (libFuzzer), built only with -DQUILL_FUZZ=ON and clang:
#   native_message_fuzz  messages from the native ad layer
#   switch_answer_fuzz   the switch server's answer
#   input_script_fuzz    input scripts (--input)
#   content_scene_fuzz   a scene file, beside the game's own templates
#   crosspromo_feed_fuzz the cross-promotion feed
#   gltf_model_fuzz      a model file (.glb)
# The engine and game libraries are instrumented too, so the fuzzer sees their coverage and AddressSanitizer
# checks their memory. scripts/fuzz.sh configures a build like this and runs every target on its corpus.
option(QUILL_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(QUILL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUILL_FUZZ needs clang++ (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()

  set(QUILL_FUZZ_INSTRUMENT -fsanitize=address,fuzzer-no-link -fno-omit-frame-pointer -g)
  foreach(lib ${QUILL_ENGINE_LIBRARIES} quill_game)
    target_compile_options(${lib} PRIVATE ${QUILL_FUZZ_INSTRUMENT})
  endforeach()

  set(QUILL_FUZZ_TARGETS native_message_fuzz switch_answer_fuzz input_script_fuzz content_scene_fuzz
      crosspromo_feed_fuzz gltf_model_fuzz)
  foreach(target ${QUILL_FUZZ_TARGETS})
    add_executable(${target} tests/fuzz/${target}.cpp)
    target_compile_options(${target} PRIVATE -fsanitize=address,fuzzer -fno-omit-frame-pointer -g)
    target_link_options(${target} PRIVATE -fsanitize=address,fuzzer)
    target_link_libraries(${target} PRIVATE ${QUILL_LINK_ALL})
    target_compile_definitions(${target} PRIVATE QUILL_SOURCE_CONTENT_DIR="${QUILL_SOURCE_CONTENT_DIR}")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  endforeach()
  add_custom_target(fuzz_targets DEPENDS ${QUILL_FUZZ_TARGETS})
endif()
