# The one set of warnings that every target of the project is built with: velmora_warnings(target).
#   -Wall -Wextra -Wpedantic   the common base; standard C++ only
#   -Wshadow                   a name that hides another (a lambda's parameter, a member) is a slip
#   -Wconversion               a narrowing that loses value (qsizetype to int, int to float) says so
#   -Wnon-virtual-dtor -Woverloaded-virtual   class hierarchies that delete or call the wrong thing
#   -Wold-style-cast -Wcast-qual              casts that say what they do, and none that drops const
#   -Wformat=2                 printf-style formats checked, and a non-literal format refused
#   -Wmissing-declarations     a function outside a class is declared in a header or is file-local
#   -Wextra-semi               stray semicolons after function bodies
#   -Wduplicated-cond -Wlogical-op            (GCC) conditions that repeat or cannot be what was meant
# Left out: -Wsign-conversion (every index into a std container would need a cast, with Qt's
# signed sizes), -Wuseless-cast (a cast to qint32 or time_t is not useless on every platform) and
# -Wnull-dereference (its findings change with the optimiser's inlining).
#
# The code that Qt's moc and uic generate is Qt's: its warnings are not the project's to fix, so
# mocs_compilation.cpp is compiled without warnings and the generated headers (ui_*.h, *.moc)
# are included as system headers, whose warnings the compiler keeps to itself. (qt_add_resources
# gives the object library of a target's compiled resources the target's options: rcc writes
# plain byte arrays there, which these flags pass.)
#
# CI builds with -DCMAKE_COMPILE_WARNING_AS_ERROR=ON, which makes any of these fail the build.
add_library(velmora_warning_flags INTERFACE)
target_compile_options(velmora_warning_flags INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast -Wcast-qual
    -Wformat=2 -Wmissing-declarations -Wextra-semi
    $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond -Wlogical-op>
    # Clang's -Wconversion takes -Wsign-conversion in, which is left out here as with GCC.
    $<$<CXX_COMPILER_ID:Clang>:-Wno-sign-conversion>)

function(velmora_warnings target)
    target_link_libraries(${target} PRIVATE velmora_warning_flags)
    get_target_property(autogen ${target} AUTOGEN_BUILD_DIR)
    if(NOT autogen)
        get_target_property(binaryDir ${target} BINARY_DIR)
        set(autogen ${binaryDir}/${target}_autogen)
    endif()
    target_include_directories(${target} SYSTEM PRIVATE ${autogen}/include)
    set_source_files_properties(${autogen}/mocs_compilation.cpp TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS -w)
endfunction()
