// The "Select Scenario" dialog, registered as the platform's scenario chooser.
#pragma once

void RegisterChooserDialog();
