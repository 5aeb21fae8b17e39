# The layers check on small trees, each with one fault or none: it must name the fault, and pass
# the tree without one. Run with -DCHECK=<cmake/check_layers.cmake> -DWORK=<a scratch folder>.
cmake_minimum_required(VERSION 3.18)

# Three layers, the middle one of two folders that may include each other, and one of two that
# may not.
set(layout [=[
set(BRONDEL_GAME_FOLDERS low mid side other top)
set(BRONDEL_ONE_LAYER "mid side other")
set(BRONDEL_SIDEWAYS "mid side")
]=])

# Each case: a name, what the output must say (empty: the check passes), then the files as
# path=text, one include a text, or none.
set(cases
    "clean|\
|low/a.h=|low/a.cpp=low/a.h|mid/m.cpp=low/a.h|side/s.h=mid/m.h|mid/m.h=|top/t.cpp=side/s.h\
|top/t.h=|low/made.cpp=generated_by_the_build.h"
    "up|low/a.cpp includes top/t.h, which points up\
|low/a.cpp=top/t.h|top/t.h="
    "undeclared pair|mid/m.cpp includes other/o.h: mid/ and other/ stand side by side\
|mid/m.cpp=other/o.h|other/o.h="
    "outside the layers|mid/m.cpp includes tests/helper.h, which stands in no layer\
|mid/m.cpp=tests/helper.h|tests/helper.h="
    "circle in a folder|a circle of files: low/a -> low/b -> low/a\
|low/a.h=|low/a.cpp=low/b.h|low/b.h=|low/b.cpp=low/a.h"
    "circle of three across a declared pair|a circle of files: mid/m -> side/s -> mid/n -> mid/m\
|mid/m.h=side/s.h|side/s.h=|side/s.cpp=mid/n.h|mid/n.h=mid/m.h"
    "a header and its own file are no circle|\
|low/a.h=|low/a.cpp=low/a.h")

set(failures)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(POP_FRONT parts name expected)
    set(tree ${WORK}/${name})
    file(REMOVE_RECURSE ${tree})
    file(WRITE ${tree}/cmake/layout.cmake "${layout}")
    foreach(part IN LISTS parts)
        string(REGEX MATCH "^([^=]+)=(.*)$" _ "${part}")
        set(text "")
        if(CMAKE_MATCH_2)
            set(text "#include \"${CMAKE_MATCH_2}\"\n")
        endif()
        file(WRITE ${tree}/${CMAKE_MATCH_1} "${text}")
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}")
    if(expected STREQUAL "")
        if(NOT result EQUAL 0)
            list(APPEND failures "${name}: the check failed a sound tree:\n${out}")
        endif()
    elseif(result EQUAL 0)
        list(APPEND failures "${name}: the check passed, where it should say \"${expected}\"")
    else()
        string(FIND "${flat}" "${expected}" at)
        if(at EQUAL -1)
            list(APPEND failures "${name}: the check does not say \"${expected}\":\n${out}")
        endif()
    endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failures)
    list(JOIN failures "\n" failures)
    message(FATAL_ERROR "${failures}")
endif()
list(LENGTH cases count)
message("The layers check names the fault of each of ${count} trees, and passes the sound ones.")
