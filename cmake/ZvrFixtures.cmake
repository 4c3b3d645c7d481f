# Assembles every tests/fixtures/NAME.s with ca65/ld65 into NAME.bin (the linked program
# block) and, when the source asks for it, into a cartridge image NAME.vud.
#   ; config: FILE.cfg     linker configuration beside the source (default: nrom.cfg)
#   ; image: ARGS          arguments of zvr-mkimage (sizes, mapper, mirroring, ...)
find_program(ZVR_CA65 ca65 REQUIRED)
find_program(ZVR_LD65 ld65 REQUIRED)

function(zvr_add_fixtures source_dir output_dir)
  file(GLOB sources CONFIGURE_DEPENDS ${source_dir}/*.s)
  file(GLOB includes CONFIGURE_DEPENDS ${source_dir}/*.inc ${source_dir}/*.cfg)
  set(outputs)
  foreach(source ${sources})
    # The config and image lines are read here, so an edit of them must configure again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    get_filename_component(name ${source} NAME_WE)
    file(STRINGS ${source} config_line REGEX "^; config: ")
    set(config nrom.cfg)
    if(config_line)
      string(REGEX REPLACE "^.*config: *" "" config "${config_line}")
    endif()
    set(object ${output_dir}/${name}.o)
    set(binary ${output_dir}/${name}.bin)
    add_custom_command(OUTPUT ${binary}
      COMMAND ${ZVR_CA65} -I ${source_dir} -o ${object} ${source}
      COMMAND ${ZVR_LD65} -C ${source_dir}/${config} -o ${binary} ${object}
      DEPENDS ${source} ${includes}
      COMMENT "Assembling fixture ${name}" VERBATIM)
    list(APPEND outputs ${binary})
    file(STRINGS ${source} image_line REGEX "^; image: ")
    if(image_line)
      string(REGEX REPLACE "^.*image: *" "" image_args "${image_line}")
      separate_arguments(image_args UNIX_COMMAND "${image_args}")
      set(image ${output_dir}/${name}.vud)
      add_custom_command(OUTPUT ${image}
        COMMAND zvr-mkimage ${image_args} -o ${image} ${binary}
        DEPENDS ${binary} zvr-mkimage
        COMMENT "Writing image ${name}.vud" VERBATIM)
      list(APPEND outputs ${image})
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${output_dir})
  add_custom_target(zvr_fixtures ALL DEPENDS ${outputs})
endfunction()
