// The plug-in is made of the host library and those it links; its entry points live in host/.
