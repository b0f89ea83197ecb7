#pragma once
// Connects the screens and controls of the areas above the shell to the shell's registry and
// hooks; main() calls it once before start-up.
void InstallApplicationScreens();
