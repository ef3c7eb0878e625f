# A thin door to CMake: `make run` builds and starts the program,
# `make test` builds and runs every test.
BUILD_DIR ?= build
CMAKE ?= cmake
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

MAKEFLAGS += --no-print-directory

.PHONY: all build program run test check sanitize lint web bench install package release check-release check-ports fuzz coverage windows target clean

all: build

$(BUILD_DIR)/CMakeCache.txt:
	@$(CMAKE) --preset release > /dev/null

build: $(BUILD_DIR)/CMakeCache.txt
	$(CMAKE) --build $(BUILD_DIR) -j $(JOBS)

# Only the program, quietly: the dialogue should be all that `make run`
# shows, but for one line on the standard error while there is something
# to build (no program yet, or sources newer than it).
PROGRAM_INPUTS = CMakeLists.txt CMakePresets.json src
program:
	@if [ ! -x $(BUILD_DIR)/rovnice ] || [ -n "$$(find $(PROGRAM_INPUTS) -newer $(BUILD_DIR)/rovnice | head -1)" ]; then \
	  echo "Building $(BUILD_DIR)/rovnice..." >&2; fi
	@mkdir -p $(BUILD_DIR)
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || $(CMAKE) --preset release > $(BUILD_DIR)/program-build.log 2>&1 \
	  || { cat $(BUILD_DIR)/program-build.log; exit 1; }
	@$(CMAKE) --build $(BUILD_DIR) --target rovnice -j $(JOBS) > $(BUILD_DIR)/program-build.log 2>&1 \
	  || { cat $(BUILD_DIR)/program-build.log; exit 1; }

run: program
	@./$(BUILD_DIR)/rovnice

# Everything the tests run, each other target built in its own tree;
# ctest says only "Skipped", so tests/skipped.sh adds each skip's reason.
test: $(BUILD_DIR)/CMakeCache.txt
	$(CMAKE) --build $(BUILD_DIR) --target rovnice_test_programs -j $(JOBS)
	@status=0; ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) || status=$$?; \
	  sh tests/skipped.sh $(BUILD_DIR); exit $$status

# The fast tier, for every change: the unit tests and the page's node
# tests (ctest's label fast), in well under a minute.
check: $(BUILD_DIR)/CMakeCache.txt
	$(CMAKE) --build $(BUILD_DIR) --target rovnice_check_programs -j $(JOBS)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) -L fast

# The program's tests again, against a build under AddressSanitizer and
# UndefinedBehaviorSanitizer in a tree of its own.
sanitize:
	@$(CMAKE) --preset sanitize > /dev/null
	$(CMAKE) --build $(BUILD_DIR)/sanitize -j $(JOBS)
	@status=0; ctest --test-dir $(BUILD_DIR)/sanitize --output-on-failure -j $(JOBS) || status=$$?; \
	  sh tests/skipped.sh $(BUILD_DIR)/sanitize; exit $$status

# build/web/rovnice.html: the page that runs the program in a browser.
web: $(BUILD_DIR)/CMakeCache.txt
	@$(CMAKE) --build $(BUILD_DIR) --target web -j $(JOBS)

# clang-format, shellcheck, clang-tidy and cppcheck; compiles nothing.
lint:
	@sh lint/lint.sh $(BUILD_DIR)

bench: $(BUILD_DIR)/CMakeCache.txt
	$(CMAKE) --build $(BUILD_DIR) --target bench

# PREFIX=/some/where installs there instead of CMake's default (/usr/local).
install: program
	$(CMAKE) --install $(BUILD_DIR) $(if $(PREFIX),--prefix $(PREFIX))

# The Debian package alone, into $(BUILD_DIR)/release/.
package: $(BUILD_DIR)/CMakeCache.txt
	@$(CMAKE) --build $(BUILD_DIR) --target deb -j $(JOBS)

# Every artifact of a release, with SHA256SUMS, into $(BUILD_DIR)/release/.
release: $(BUILD_DIR)/CMakeCache.txt
	@$(CMAKE) --build $(BUILD_DIR) --target release -j $(JOBS)

# Two clean clones in two directories must make bit-identical releases,
# and the source tarball must build and pass its tests without git.
check-release:
	sh packaging/check-release.sh

# Every Linux target built in its tree, and the end-to-end suite run
# against each under qemu; PORTS="arm64 s390x" checks just those.
check-ports: $(BUILD_DIR)/CMakeCache.txt
	@PORTS="$(PORTS)" $(CMAKE) --build $(BUILD_DIR) --target check-ports -j $(JOBS)

# libFuzzer with sanitizers, in its own build tree; FUZZ_SECONDS per target.
FUZZ_SECONDS ?= 60
fuzz:
	$(CMAKE) --preset fuzz > /dev/null
	$(CMAKE) --build $(BUILD_DIR)/fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) sh fuzz/run.sh $(BUILD_DIR)/fuzz

# The branches of the program that the unit tests take inside their own
# process, read by gcov in a build tree of its own.
coverage:
	$(CMAKE) --preset coverage > /dev/null
	$(CMAKE) --build $(BUILD_DIR)/coverage --target rovnice_coverage_programs -j $(JOBS)
	sh tests/coverage.sh $(BUILD_DIR)/coverage

# build/windows/rovnice.exe (64-bit) and build/windows-i686/rovnice.exe
# (32-bit), cross-built with mingw-w64; TARGET=NAME builds any target of
# cmake/targets.cmake in its tree, build/NAME.
windows: $(BUILD_DIR)/CMakeCache.txt
	$(CMAKE) --build $(BUILD_DIR) --target target-windows target-windows-i686
target: $(BUILD_DIR)/CMakeCache.txt
	$(CMAKE) --build $(BUILD_DIR) --target target-$(TARGET)

clean:
	rm -rf $(BUILD_DIR)
