# Generated content: every picture and sound is one output file under ${TQ_GENERATED_DIR}
# with its own dependencies, so editing one SVG redraws only that picture.
#   content/art/pictures.txt  NAME SOURCE.svg [show=id,id] [silhouette] [size=WxH]
#   content/art/emoji.txt     NAME U+XXXX... [SIZE]
#   content/sounds/sounds.json
#   content/voice/NAME.txt    one spoken text each (written by the scene tool)
set(TQ_ART_SOURCE "${CMAKE_SOURCE_DIR}/content/art")
set(TQ_SOUND_SOURCE "${CMAKE_SOURCE_DIR}/content/sounds")
set(TQ_EMOJI_FONT "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf" CACHE FILEPATH "Colour emoji font")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${TQ_ART_SOURCE}/pictures.txt" "${TQ_ART_SOURCE}/emoji.txt" "${TQ_SOUND_SOURCE}/sounds.json")

set(TQ_GENERATED_ASSETS "")  # paths below ${TQ_GENERATED_DIR}
set(TQ_GENERATED_PICTURES "")

# Pictures drawn from SVG.
file(STRINGS "${TQ_ART_SOURCE}/pictures.txt" TQ_PICTURE_LINES)
foreach(line IN LISTS TQ_PICTURE_LINES)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  separate_arguments(words UNIX_COMMAND "${line}")
  list(LENGTH words count)
  if(count LESS 2)
    message(FATAL_ERROR "content/art/pictures.txt: '${line}' needs a name and an SVG file")
  endif()
  list(POP_FRONT words name source)
  if(NOT EXISTS "${TQ_ART_SOURCE}/${source}")
    message(FATAL_ERROR "content/art/pictures.txt: ${name}: no file content/art/${source}")
  endif()
  set(options "")
  foreach(word IN LISTS words)
    if(word MATCHES "^show=(.+)$")
      list(APPEND options --show "${CMAKE_MATCH_1}")
    elseif(word MATCHES "^size=([0-9]+x[0-9]+)$")
      list(APPEND options --size "${CMAKE_MATCH_1}")
    elseif(word STREQUAL "silhouette")
      list(APPEND options --silhouette)
    else()
      message(FATAL_ERROR "content/art/pictures.txt: ${name}: unknown option '${word}'")
    endif()
  endforeach()
  set(out "${TQ_GENERATED_DIR}/art/${name}.png")
  add_custom_command(OUTPUT "${out}"
    COMMAND $<TARGET_FILE:tq_svg_render> "${TQ_ART_SOURCE}/${source}" "${out}" ${options}
    DEPENDS tq_svg_render "${TQ_ART_SOURCE}/${source}" "${TQ_ART_SOURCE}/palette.css"
    COMMENT "Drawing art/${name}.png" VERBATIM)
  list(APPEND TQ_GENERATED_ASSETS "art/${name}.png")
  list(APPEND TQ_GENERATED_PICTURES "${out}")
endforeach()

# Pictures rendered from the colour emoji font: one run for the whole list.
file(STRINGS "${TQ_ART_SOURCE}/emoji.txt" TQ_EMOJI_LINES)
set(TQ_EMOJI_OUTPUTS "")
foreach(line IN LISTS TQ_EMOJI_LINES)
  string(REGEX REPLACE "#.*" "" line "${line}")
  if(line MATCHES "^[ \t]*([a-z0-9_]+)")
    list(APPEND TQ_EMOJI_OUTPUTS "${TQ_GENERATED_DIR}/art/${CMAKE_MATCH_1}.png")
    list(APPEND TQ_GENERATED_ASSETS "art/${CMAKE_MATCH_1}.png")
  endif()
endforeach()
add_custom_command(OUTPUT ${TQ_EMOJI_OUTPUTS}
  COMMAND $<TARGET_FILE:tq_emoji_render> "${TQ_EMOJI_FONT}" "${TQ_ART_SOURCE}/emoji.txt"
          "${TQ_GENERATED_DIR}/art"
  DEPENDS tq_emoji_render "${TQ_ART_SOURCE}/emoji.txt" "${TQ_EMOJI_FONT}"
  COMMENT "Rendering emoji pictures" VERBATIM)
list(APPEND TQ_GENERATED_PICTURES ${TQ_EMOJI_OUTPUTS})

# Sounds synthesised from their recipes: one run for the whole file.
file(READ "${TQ_SOUND_SOURCE}/sounds.json" TQ_SOUND_RECIPES)
string(JSON TQ_SOUND_COUNT ERROR_VARIABLE json_error LENGTH "${TQ_SOUND_RECIPES}" sounds)
if(json_error)
  message(FATAL_ERROR "content/sounds/sounds.json: ${json_error}")
endif()
set(TQ_SOUND_OUTPUTS "")
if(TQ_SOUND_COUNT GREATER 0)
  math(EXPR last "${TQ_SOUND_COUNT} - 1")
  foreach(i RANGE ${last})
    string(JSON sound MEMBER "${TQ_SOUND_RECIPES}" sounds ${i})
    list(APPEND TQ_SOUND_OUTPUTS "${TQ_GENERATED_DIR}/sounds/${sound}.wav")
    list(APPEND TQ_GENERATED_ASSETS "sounds/${sound}.wav")
  endforeach()
endif()
add_custom_command(OUTPUT ${TQ_SOUND_OUTPUTS}
  COMMAND $<TARGET_FILE:tq_sound_synth> "${TQ_SOUND_SOURCE}/sounds.json" "${TQ_GENERATED_DIR}/sounds"
  DEPENDS tq_sound_synth "${TQ_SOUND_SOURCE}/sounds.json"
  COMMENT "Synthesising sounds" VERBATIM)

# The guide's voice: one clip per spoken text, each file content/voice/NAME.txt (NAME a
# hash of the text, written by the scene tool), so only new or changed texts are spoken again.
find_program(TQ_ESPEAK espeak-ng REQUIRED)
file(GLOB TQ_VOICE_TEXTS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/voice/*.txt")
set(TQ_VOICE_OUTPUTS "")
foreach(text IN LISTS TQ_VOICE_TEXTS)
  get_filename_component(name "${text}" NAME_WE)
  set(out "${TQ_GENERATED_DIR}/voice/${name}.wav")
  add_custom_command(OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${TQ_GENERATED_DIR}/voice"
    COMMAND "${TQ_ESPEAK}" -v th -s 135 -p 60 -f "${text}" -w "${out}"
    DEPENDS "${text}"
    COMMENT "Speaking voice/${name}.wav" VERBATIM)
  list(APPEND TQ_VOICE_OUTPUTS "${out}")
  list(APPEND TQ_GENERATED_ASSETS "voice/${name}.wav")
endforeach()

# The list the asset check reads; rewritten only when it changes.
list(JOIN TQ_GENERATED_ASSETS "\n" asset_lines)
file(CONFIGURE OUTPUT "${TQ_GENERATED_DIR}/generated_assets.txt" CONTENT "${asset_lines}\n")

set(TQ_ART_SHEET "${CMAKE_BINARY_DIR}/screenshots/art_sheet.png")
add_custom_command(OUTPUT "${TQ_ART_SHEET}"
  COMMAND $<TARGET_FILE:tq_art_sheet> "${TQ_ART_SHEET}" ${TQ_GENERATED_PICTURES}
  DEPENDS tq_art_sheet ${TQ_GENERATED_PICTURES}
  COMMENT "Laying out screenshots/art_sheet.png" VERBATIM)

add_custom_target(tq_content ALL DEPENDS ${TQ_GENERATED_PICTURES} ${TQ_SOUND_OUTPUTS} ${TQ_VOICE_OUTPUTS}
  "${TQ_ART_SHEET}")
