# Run as a test (cmake -DSOURCE_DIR=... -P CheckLayers.cmake): includes point down the
# layers. Each rule names the folders whose files (tests included) must not include from
# the listed folders; Qt headers appear only in qt/ folders and in gui/.
set(rules
  "app/|domain/ graphics/ gui/"
  "domain/|gui/"
  "graphics/|gui/"
  "domain/epsg/|domain/px11/ domain/project/ domain/preplot/ graphics/"
  "gui/common/|gui/main/ gui/crs/ gui/plot/"
  "gui/crs/|gui/main/"
  "gui/plot/|gui/main/"
  "gui/main/controller/|gui/main/window/ gui/main/setup/"
  "gui/main/setup/|gui/main/window/"
  "gui/main/admin/|gui/main/window/"
  "gui/main/online/|gui/main/window/")

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp
  ${SOURCE_DIR}/domain/*.h ${SOURCE_DIR}/domain/*.cpp
  ${SOURCE_DIR}/graphics/*.h ${SOURCE_DIR}/graphics/*.cpp
  ${SOURCE_DIR}/gui/*.h ${SOURCE_DIR}/gui/*.cpp)
set(faults "")
foreach(file ${files})
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^#include [\"<]")
  foreach(rule ${rules})
    string(REPLACE "|" ";" parts "${rule}")
    list(GET parts 0 folder)
    list(GET parts 1 forbidden)
    string(FIND "${file}" "${folder}" at)
    if(NOT at EQUAL 0)
      continue()
    endif()
    string(REPLACE " " ";" forbidden "${forbidden}")
    foreach(line ${includes})
      foreach(prefix ${forbidden})
        if(line MATCHES "^#include \"${prefix}")
          string(APPEND faults "  ${file}: ${line} (${folder} must not include ${prefix})\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(file MATCHES "^(app|domain|graphics)/" AND NOT file MATCHES "/qt/")
    foreach(line ${includes})
      if(line MATCHES "^#include <Q")
        string(APPEND faults "  ${file}: ${line} (Qt only in qt/ folders)\n")
      endif()
    endforeach()
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes against the layers:\n${faults}")
endif()
list(LENGTH files count)
message(STATUS "${count} files include only from their own layer or below")
