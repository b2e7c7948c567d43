#pragma once
// A developer scene that shows the six planets one after another and then carves Earth
// (`--scene PlanetTour`): each planet stands for 1.5 s from its switch (its detail step lands
// 0.35 s in), the ringed planet seen from a little above its rings; at 9 s Earth comes back and
// at 9.6 s five craters of radius 3 to 10 are carved where the view's rays meet it. A script's
// `shot` lines at 1.2, 2.7 ... 8.7 s and after 10 s catch each stage.

void BuildPlanetTourScene();
