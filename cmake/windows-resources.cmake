# Version information, the icon and the manifest of every Windows program,
# and its header without a time stamp,
# compiled by the toolchain's windres into the .exe. The icon is drawn by
# cmake/windows/make_icon.py at build time; nothing in it depends on the
# moment of the build, so the same sources give the same .exe.
enable_language(RC)
find_program(KIT_PYTHON NAMES python3 REQUIRED)
set(kit_icon ${CMAKE_BINARY_DIR}/windows/kit.ico)
add_custom_command(OUTPUT ${kit_icon}
                   COMMAND ${KIT_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/windows/make_icon.py ${kit_icon}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/windows/make_icon.py VERBATIM)
add_custom_target(kit_icon DEPENDS ${kit_icon})

# What Explorer shows as each program's description, in Russian and English.
set(kit_description_entropy_meter_ru "Энтропия текста по символам и по парам символов")
set(kit_description_entropy_meter_en "Entropy of a text per symbol and per pair of symbols")
set(kit_description_huffman_coder_ru "Код Хаффмана текста")
set(kit_description_huffman_coder_en "Huffman code of a text")
set(kit_description_window_coder_ru "Адаптивный код Хаффмана со скользящим окном")
set(kit_description_window_coder_en "Adaptive Huffman code with a sliding window")
set(kit_description_shannon_fano_ru "Коды Шеннона и Фано")
set(kit_description_shannon_fano_en "Shannon and Fano codes")
set(kit_description_dictionary_coder_ru "Код с адаптивным словарём")
set(kit_description_dictionary_coder_en "Adaptive dictionary code")
set(kit_description_prepare_text_ru "Переводит свой текст в CP866 с концами строк CR LF")
set(kit_description_prepare_text_en "Turns one's own text into CP866 with CR LF line ends")

string(REPLACE "." "," KIT_RC_VERSION_COMMAS "${PROJECT_VERSION}.0.0")
foreach(program ${KIT_PROGRAMS})
  if(TARGET ${program})
    set(KIT_RC_PROGRAM ${program})
    set(KIT_RC_DESCRIPTION_RU "${kit_description_${program}_ru}")
    set(KIT_RC_DESCRIPTION_EN "${kit_description_${program}_en}")
    set(KIT_RC_ICON ${kit_icon})
    set(KIT_RC_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/windows/program.manifest)
    set(rc ${CMAKE_BINARY_DIR}/windows/${program}.rc)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/program.rc.in ${rc} @ONLY)
    target_sources(${program} PRIVATE ${rc})
    # windres reads the icon and the manifest that the .rc names.
    set_source_files_properties(${rc} TARGET_DIRECTORY ${program}
                                PROPERTIES OBJECT_DEPENDS "${kit_icon};${KIT_RC_MANIFEST}")
    add_dependencies(${program} kit_icon)
    # No time stamp in the header, and the symbols stripped by the linker
    # (strip afterwards would stamp the time again): the same sources give
    # the same .exe.
    target_link_options(${program} PRIVATE LINKER:--no-insert-timestamp -s)
  endif()
endforeach()
