# Two commands for a newcomer: `make demo` and `make test` (see README.md).
SHELL := /bin/bash
JOBS ?= $(shell nproc)

.PHONY: demo test deps deps-windows build build-asan windows test-windows bench clean

deps:
	@missing=""; \
	for t in g++ cmake ninja; do command -v $$t >/dev/null || missing="$$missing $$t"; done; \
	[ -f /usr/include/gtest/gtest.h ] || missing="$$missing gtest"; \
	command -v tmux >/dev/null || missing="$$missing tmux"; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing build dependencies:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
	      g++ cmake ninja-build libgtest-dev libgmock-dev tmux >/dev/null; \
	  else \
	    echo "Missing:$$missing. Install them with:"; \
	    echo "  sudo apt-get install g++ cmake ninja-build libgtest-dev libgmock-dev tmux"; \
	    exit 1; \
	  fi; \
	fi

# The cross build for Windows and the tests under wine need mingw-w64, wine
# and GoogleTest's sources (and `script` for a terminal, from bsdutils).
deps-windows:
	@missing=""; \
	command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing="$$missing g++-mingw-w64-x86-64"; \
	command -v wine >/dev/null || missing="$$missing wine"; \
	[ -x /usr/lib/wine/wine64 ] || missing="$$missing wine64"; \
	[ -f /usr/src/googletest/CMakeLists.txt ] || missing="$$missing googletest"; \
	command -v script >/dev/null || missing="$$missing bsdutils"; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing Windows build dependencies:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
	      $$missing >/dev/null; \
	  else \
	    echo "Missing:$$missing. Install them with:"; \
	    echo "  sudo apt-get install$$missing"; \
	    exit 1; \
	  fi; \
	fi

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQZ_SANITIZE=ON >/dev/null
	cmake --build build-asan -j $(JOBS)

# A fresh demonstration office in build/demo (old installation RUR_2018 with
# six firms, empty new installation RUR_2019) and a copy of the program beside
# it whose location file points there, so the wizard opens with both
# directories filled in (the program in build/ keeps no location file). Only
# the two programs it needs are built.
demo: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build -j $(JOBS) --target qz18-19 write_demo_office
	build/write_demo_office build/demo build/demo/qz18-19.PTH
	cp build/qz18-19 build/demo/qz18-19
	build/demo/qz18-19 "$(CURDIR)/build/demo/RUR_2019/"

# qz18-19.exe and its test programs, one static .exe each.
windows: deps deps-windows
	cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release --no-warn-unused-cli \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
	cmake --build build-windows -j $(JOBS)
	bash tests/wine/system_dlls_only.sh build-windows/*.exe

# Every Windows test program under wine, then the wizard on the demo office
# under wine against the native run (tmux).
test-windows: build windows
	bash tests/wine/test_windows.sh build build-windows

test: build build-asan windows
	ctest --test-dir build --output-on-failure -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)
	bash tests/wine/test_windows.sh build build-windows

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_BENCH=ON >/dev/null
	cmake --build build-bench -j $(JOBS)

clean:
	rm -rf build build-asan build-bench build-windows
